/*
 * Builds the bar templates that ship with the game and checks that their JSON wires each bar
 * component to its pictures. Two of the tests also set values and run frames, since a wrong link
 * may only show once the bar draws.
 */
#include "UiTestSupport.h"

#include "engine/assets/Asset.h"
#include "engine/assets/Template.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UiTypes.h"
#include "ui/DynamicFillBar.h"
#include "ui/DynamicUnitsBar.h"
#include "ui/FloatingHealthbar.h"
#include "ui/GameUiTypes.h"

namespace ui_test {
namespace {

using Bravik::UI::DynamicFillBar;
using Bravik::UI::DynamicUnitsBar;
using Bravik::UI::FloatingHealthbar;

// The shipped bar templates build and wire their pictures.
using BarContentTest = ShippedUiTest;

// The two fills and the group must resolve to live objects, with the group on the root so that its
// alpha of 0 hides the whole bar.
TEST_F(BarContentTest, TheFloatingHealthbarStartsHiddenWithBothFills) {
  eng::SceneObject& root = Build("ui/floating_healthbar.json");
  auto* bar = root.GetComponent<FloatingHealthbar>();
  ASSERT_NE(bar, nullptr);
  ASSERT_TRUE(bar->_fillbar);
  ASSERT_TRUE(bar->_shieldFillbar);
  ASSERT_TRUE(bar->_group);
  EXPECT_EQ(&bar->_fillbar->Owner(), &root.GetTransform().Find("Fill")->Owner());
  EXPECT_EQ(&bar->_group->Owner(), &root);
  EXPECT_FLOAT_EQ(bar->_group->Alpha(), 0);
}

TEST_F(BarContentTest, TheHudBarsDrainTheirFillAndTrace) {
  eng::SceneObject& root = Build("ui/hud_health_bar.json");
  for (const char* name : {"HealthBar", "ShieldBar"}) {
    SCOPED_TRACE(name);
    auto* bar = root.GetTransform().Find(name)->Owner().GetComponent<DynamicFillBar>();
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(bar->_fillBar);
    ASSERT_TRUE(bar->_emptyTrace);
    EXPECT_NE(bar->_fillBar.Get(), bar->_emptyTrace.Get());
    bar->SetMaxValue(200);
    bar->SetValue(200);
    // Lets the bar settle at full before the drop. Afterwards 50 of 200 is 0.25, and the 180
    // frames leave time for the trace to end its hold and reach the same fill.
    Frames(120);
    bar->SetValue(50);
    Frames(180);
    EXPECT_FLOAT_EQ(bar->_fillBar->FillAmount(), 0.25f);
    EXPECT_FLOAT_EQ(bar->_emptyTrace->FillAmount(), 0.25f);
  }
}

// The template starts with three hearts. With a maximum of 5 and a value of 4, index 3 is the last
// lit heart and index 4 shows its empty picture.
TEST_F(BarContentTest, TheHeartsBarMakesOneHeartPerPoint) {
  eng::SceneObject& root = Build("ui/hud_hearts_bar.json");
  auto* bar = root.GetComponent<DynamicUnitsBar>();
  ASSERT_NE(bar, nullptr);
  ASSERT_NE(bar->_unitTemplate.Fill(), nullptr);
  ASSERT_NE(bar->_unitTemplate.Empty(), nullptr);
  EXPECT_EQ(bar->UnitCount(), 3);
  bar->SetMaxValue(5);
  bar->SetValue(4);
  Frames(120);
  ASSERT_EQ(bar->Units().size(), 5u);
  EXPECT_TRUE(bar->Units()[3].Fill()->ActiveSelf());
  EXPECT_TRUE(bar->Units()[4].Empty()->ActiveSelf());
  EXPECT_FALSE(bar->Units()[4].Fill()->ActiveSelf());
}

}  // namespace
}  // namespace ui_test
