// The shipped settings screen's information buttons: the achievements list with what the player
// reached, the credits page, the privacy page in the browser, and the notifications switch that
// asks before it changes.
#include "UiTestSupport.h"

#include "engine/platform/AchievementsService.h"
#include "engine/platform/Browser.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "online/NotificationsOFF.h"
#include "online/OnlineTypes.h"
#include "progression/AchievementsManager.h"
#include "ui/AchievementsUI.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace ui_test {
namespace {

using namespace Bravik::UI;

// Builds the settings screen on its own, without HUD or pause menu, and opens it. Tests go through
// Press, which clicks by path and then runs a frame.
class SettingsContentTest : public ShippedUiTest {
 protected:
  void SetUp() override {
    ShippedUiTest::SetUp();
    // Has to come before Build, as the screen's notifications switch is one of the online types.
    RegisterOnlineTypes();
    root = &Build("ui/settings_screen.json");
    Frames(1);
    root->GetComponent<UIPanel>()->TryOpen();
    Frames(1);
  }
  void TearDown() override {
    // The opener is static and a test's lambda captures a local vector by reference, so it must be
    // dropped before another test could call it.
    eng::Browser::SetOpener({});
    ShippedUiTest::TearDown();
  }
  // Each step of "A/B/C" is a child's name, looked for at any depth below the previous step.
  eng::SceneObject& Find(const std::string& path) {
    eng::Transform* t = &root->GetTransform();
    // "Achievements/Window/List" has 24 characters: the steps end at 12, 19 and 24, and begin then
    // becomes 25, which ends the loop. For the last step find gives npos, which min cuts to the
    // path's size. A step that is not found ends the loop early.
    for (size_t begin = 0; t && begin <= path.size();) {
      const size_t end = std::min(path.find('/', begin), path.size());
      t = t->Find(std::string_view(path).substr(begin, end - begin));
      begin = end + 1;
    }
    EXPECT_NE(t, nullptr) << path;
    // Falls back to the root so that a missing path is reported without dereferencing null here.
    return t ? t->Owner() : *root;
  }
  void Press(const std::string& path) {
    Find(path).GetComponent<eng::Button>()->Press();
    Frames(1);
  }
  std::string TextOf(const std::string& path) { return Find(path).GetComponent<eng::Text>()->GetText(); }

  eng::SceneObject* root = nullptr;
};

// Progress is reported before the list is opened, so the rows must read it from the service when
// they are filled.
TEST_F(SettingsContentTest, AchievementsListEveryEntryWithHowFarThePlayerCame) {
  const auto* catalogue = eng::Assets::Load<Bravik::Achievements::AchievementsManager>("achievements/catalogue.json");
  ASSERT_NE(catalogue, nullptr);
  ASSERT_GE(catalogue->_achievements.size(), 2u);
  auto& service = eng::AchievementsService::Instance();
  service.ReportProgress(catalogue->_achievements[0].Id(), 100);
  // The fraction is there to show the cut: 40.7 must read "40%", where rounding would give "41%".
  service.ReportProgress(catalogue->_achievements[1].Id(), 40.7);
  Press("Window/Achievements");
  UIPanel* list = Find("Achievements").GetComponent<UIPanel>();
  ASSERT_TRUE(list->Open());
  const auto& rows = Find("Achievements/Window/List").GetTransform().Children();
  // The rows are indexed by catalogue position below, so their number has to match first.
  ASSERT_EQ(rows.size(), catalogue->_achievements.size());
  const struct {
    size_t row;
    const char* progress;
  } cases[] = {{0, "Unlocked"}, {1, "40%"}, {2, "0%"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    eng::Transform& row = *rows[c.row];
    EXPECT_EQ(row.Find("Name")->Owner().GetComponent<eng::Text>()->GetText(), catalogue->_achievements[c.row].Name());
    EXPECT_EQ(row.Find("Progress")->Owner().GetComponent<eng::Text>()->GetText(), c.progress);
  }
  // Opened again it lists each achievement once, not twice.
  Press("Achievements/Window/Back");
  EXPECT_FALSE(list->Open());
  Press("Window/Achievements");
  Frames(1);
  // The list is filled on opening, so rows left from the first time would double this count.
  EXPECT_EQ(Find("Achievements/Window/List").GetTransform().Children().size(), catalogue->_achievements.size());
}

TEST_F(SettingsContentTest, CreditsOpenAsAPageAndThePrivacyPolicyInTheBrowser) {
  Press("Window/Credits");
  UIPanel* credits = Find("Credits").GetComponent<UIPanel>();
  EXPECT_TRUE(credits->Open());
  EXPECT_NE(TextOf("Credits/Window/Body").find("Thank you for playing"), std::string::npos);
  Press("Credits/Window/Back");
  EXPECT_FALSE(credits->Open());
  EXPECT_TRUE(root->GetComponent<UIPanel>()->Open()) << "back on the settings";
  std::vector<std::string> opened;
  // Catches the address instead of starting a real browser; returning true reports it as opened.
  eng::Browser::SetOpener([&](const std::string& url) {
    opened.push_back(url);
    return true;
  });
  Press("Window/Privacy");
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_TRUE(eng::Browser::IsOpenable(opened[0]));
}

// Goes through the switch's three answers: No leaves it off, Yes turns it on, and Yes to the
// opposite question turns it off again.
TEST_F(SettingsContentTest, TheNotificationsSwitchAsksThenStoresTheChoiceAndShowsIt) {
  auto& store = eng::KeyValueStore::Instance();
  // Stores "off" as a known start, whatever an earlier run left; the frame after it lets the
  // picture follow before it is copied.
  store.SetInt("firebase", 0);
  Frames(1);
  // A copy, not a reference, so it still holds the "off" picture when compared after the change.
  const eng::Sprite off = Find("Window/Notifications/State").GetComponent<eng::Image>()->GetSprite();
  Press("Window/Notifications");
  EXPECT_TRUE(Find("Window/TurnOn").ActiveSelf()) << "off now, so it offers to turn them on";
  Press("Window/TurnOn/Box/No");
  EXPECT_FALSE(Find("Window/TurnOn").ActiveSelf());
  // Declining must close the question and leave the stored choice alone.
  EXPECT_FALSE(NotificationsOFF::On());
  Press("Window/Notifications");
  Press("Window/TurnOn/Box/Yes");
  EXPECT_TRUE(NotificationsOFF::On());
  EXPECT_FALSE(Find("Window/TurnOn").ActiveSelf());
  EXPECT_FALSE(Find("Window/Notifications/State").GetComponent<eng::Image>()->GetSprite() == off);
  Press("Window/Notifications");
  // The switch is on now, so the same button must bring up the other question.
  EXPECT_TRUE(Find("Window/TurnOff").ActiveSelf());
  Press("Window/TurnOff/Box/Yes");
  EXPECT_FALSE(NotificationsOFF::On());
}

}  // namespace
}  // namespace ui_test
