/*
 * Checks the panel stack: which panel is on top, what covered panels still show and accept, and
 * how parents, children and the pause follow. Panels are built with MakePanel, opened and closed
 * through their own Try methods or the shared manager, and judged by the stack, their visibility
 * and a log of open and close events. Only the top panel can close, apart from a parent whose own
 * child is on top, so the order of opening decides what each later call does.
 */
#include "UiTestSupport.h"

namespace ui_test {
namespace {

using overlayMode = UIPanel::overlayMode;
using autoPauseMode = UIPanel::autoPauseMode;

TEST_F(UiTest, PanelsStartHiddenUnlessOpenByDefault) {
  UIPanel& hidden = MakePanel("Hidden");
  UIPanel& hud = MakePanel("Hud", [](UIPanel& p) { p._openByDefault = true; });
  EXPECT_FALSE(hidden.Open());
  EXPECT_FALSE(hidden._containers[0]->ActiveSelf());
  EXPECT_FALSE(TakesInput(hidden));
  // Opening by default happens in the first frame, not when the panel is made.
  Frames(1);
  EXPECT_TRUE(Shown(hud));
  EXPECT_EQ(panels->LastPanel(), &hud);
  // The hidden panel fires no close event for starting out hidden.
  EXPECT_EQ(events, (std::vector<std::string>{"Hud.open"}));
}

TEST_F(UiTest, StackKeepsOrderAndGoBackReShowsTheOneBelow) {
  UIPanel& a = MakePanel("A");
  UIPanel& b = MakePanel("B");
  UIPanel& c = MakePanel("C");
  a.TryOpen();
  b.TryOpen();
  c.TryOpen();
  EXPECT_EQ(panels->Count(), 3u);
  EXPECT_EQ(panels->LastPanel(), &c);
  EXPECT_FALSE(Shown(a));  // Close mode: hidden while covered, still on the stack
  EXPECT_TRUE(panels->Contains(&a));

  // Takes C off the stack and shows B again, which C had hidden.
  panels->GoBack();
  EXPECT_EQ(panels->LastPanel(), &b);
  EXPECT_TRUE(Shown(b));
  c.TryClose();  // no longer on the stack: nothing happens
  EXPECT_EQ(panels->LastPanel(), &b);
  b.TryClose();
  EXPECT_EQ(panels->LastPanel(), &a);
  EXPECT_TRUE(Shown(a));
  EXPECT_FALSE(Shown(b));
  a.TryClose();
  EXPECT_EQ(panels->LastPanel(), nullptr);
  panels->GoBack();  // empty stack: nothing
  panels->Back();
  EXPECT_EQ(panels->Count(), 0u);
}

TEST_F(UiTest, OnlyTheTopClosesAndReopeningALowerPanelChangesNothing) {
  // Interactable keeps A visible under B, so the check below can tell that the refused close did
  // not hide it.
  UIPanel& a = MakePanel("A", [](UIPanel& p) { p._overlayMode = overlayMode::Interactable; });
  UIPanel& b = MakePanel("B");
  a.TryOpen();
  b.TryOpen();
  events.clear();
  // A is already on the stack below the top, so opening it is refused and it does not move up.
  EXPECT_FALSE(panels->OpenPanel(&a));
  EXPECT_TRUE(panels->OpenPanel(&b));  // the top answers true, nothing moves
  a.TryClose();
  EXPECT_EQ(panels->Count(), 2u);
  EXPECT_TRUE(Shown(a));
  EXPECT_TRUE(events.empty());
}

// What the covered panel does, by its own overlay mode, and what coming back on top fires.
TEST_F(UiTest, OverlayModeOfTheCoveredPanel) {
  struct Case {
    overlayMode mode;
    bool shownWhileCovered;
    bool inputWhileCovered;
    std::vector<std::string> events;  // from opening B over A to closing B
  };
  // In Close mode the lower panel is really closed and opened again, and A.open comes before
  // B.close. The other two modes leave A alone and fire events for B only.
  const Case cases[] = {
      {overlayMode::Close, false, false, {"A.close", "B.open", "A.open", "B.close"}},
      {overlayMode::Visible, true, false, {"B.open", "B.close"}},
      {overlayMode::Interactable, true, true, {"B.open", "B.close"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    // Each case starts from an empty scene. The reset takes the old panel manager with it, so a
    // new one is made before any panel.
    engine().Reset();
    panels = &scene().CreateObject("Panels").AddComponent<UIPanelsManager>();
    UIPanel& a = MakePanel("A", [&](UIPanel& p) { p._overlayMode = c.mode; });
    UIPanel& b = MakePanel("B");
    a.TryOpen();
    // Drops A's own opening, so that the list holds just what covering and uncovering fire.
    events.clear();
    b.TryOpen();
    EXPECT_EQ(Shown(a), c.shownWhileCovered);
    EXPECT_EQ(TakesInput(a), c.inputWhileCovered);
    b.TryClose();
    EXPECT_TRUE(Shown(a));
    EXPECT_TRUE(TakesInput(a));
    EXPECT_EQ(events, c.events);
  }
}

// A parent with two tabs, left with the stack P, C1 for each test to start from.
class PanelFamilyTest : public UiTest {
 protected:
  // Parent P with children C1 (closing it closes P too) and C2.
  void SetUp() override {
    UiTest::SetUp();
    parent = &MakePanel("P", {}, nullptr, false);
    child1 = &MakePanel("C1", [](UIPanel& p) { p._closeMethod = UIPanel::goBackMethod::CloseParent; },
                        &parent->GetTransform(), false);
    child2 = &MakePanel("C2", {}, &parent->GetTransform(), false);
    // Set while the three are still asleep, so that the children can learn their parent when the
    // family goes live.
    parent->_childPanels = {child1, child2};
    scene().MakeLive(parent->Owner());
    parent->TryOpen();
    child1->TryOpen();
  }
  UIPanel* parent = nullptr;
  UIPanel* child1 = nullptr;
  UIPanel* child2 = nullptr;
};

TEST_F(PanelFamilyTest, ChildrenKnowTheirParent) {
  EXPECT_EQ(child1->ParentPanel(), parent);
  EXPECT_EQ(child2->ParentPanel(), parent);
  EXPECT_EQ(parent->ParentPanel(), nullptr);
}

// C1 is alone in using CloseParent: one close empties the stack of both.
TEST_F(PanelFamilyTest, ClosingACloseParentChildClosesTheParentToo) {
  child1->TryClose();
  EXPECT_EQ(panels->Count(), 0u);
  EXPECT_FALSE(parent->Open());
}

// A switch replaces the open sibling and goes round C1's CloseParent rule, so the stack becomes P,
// C2.
TEST_F(PanelFamilyTest, SwitchingTabsKeepsTheParent) {
  child2->TrySwitch();
  EXPECT_EQ(panels->LastPanel(), child2);
  EXPECT_TRUE(panels->Contains(parent));
  EXPECT_FALSE(child1->Open());
  EXPECT_FALSE(panels->Contains(child1));
}

// A panel without that parent may not take the child's place, and the refusal leaves the stack as
// it was.
TEST_F(PanelFamilyTest, SwitchNeedsTheSameParent) {
  UIPanel& stranger = MakePanel("Stranger");
  stranger.TrySwitch();
  EXPECT_EQ(panels->LastPanel(), child1);
  EXPECT_FALSE(stranger.Open());
}

// The parent is not on top, yet it may close because the panel above it is its own child.
TEST_F(PanelFamilyTest, ClosingTheParentClosesItsOpenChildOnTopFirst) {
  parent->TryClose();
  EXPECT_EQ(panels->Count(), 0u);
  EXPECT_FALSE(child1->Open());
  EXPECT_FALSE(parent->Open());
}

// Here the stack is P, C1, Stranger. The top does not belong to the family, so the close is
// refused and all three stay.
TEST_F(PanelFamilyTest, AParentUnderAStrangerIsLeftAlone) {
  UIPanel& stranger = MakePanel("Stranger");
  stranger.TryOpen();
  parent->TryClose();
  EXPECT_EQ(panels->Count(), 3u);
  EXPECT_EQ(panels->LastPanel(), &stranger);
}

TEST_F(UiTest, BackClosesTheTopUnlessItIgnoresTheBackKey) {
  UIPanel& a = MakePanel("A");
  UIPanel& stubborn = MakePanel("Stubborn", [](UIPanel& p) { p._ignoreBackButton = true; });
  a.TryOpen();
  stubborn.TryOpen();
  panels->Back();
  EXPECT_EQ(panels->LastPanel(), &stubborn);
  // Ignoring the back key does not stop a direct close.
  stubborn.TryClose();
  panels->Back();
  EXPECT_EQ(panels->Count(), 0u);
}

// Hiding is not closing: the panel disappears but remains the last one on the stack.
TEST_F(UiTest, HidingLeavesTheStackAlone) {
  UIPanel& a = MakePanel("A");
  a.TryOpen();
  a.TryHide();
  EXPECT_FALSE(Shown(a));
  EXPECT_EQ(panels->LastPanel(), &a);
}

TEST_F(UiTest, ADestroyedPanelLeavesTheStack) {
  UIPanel& a = MakePanel("A");
  UIPanel& b = MakePanel("B");
  a.TryOpen();
  b.TryOpen();
  eng::Destroy(b.Owner());
  // Destruction is finished during the frame, and after that the stack no longer holds the panel.
  Frames(1);
  EXPECT_EQ(panels->LastPanel(), &a);
  EXPECT_EQ(panels->Count(), 1u);
}

TEST_F(UiTest, AutoPauseAppliesEachTimeThePanelComesOnTop) {
  GameManager& game = MakeGameManager();
  UIPanel& menu = MakePanel("Menu", [](UIPanel& p) { p._autoPause = autoPauseMode::Pause; });
  UIPanel& play = MakePanel("Play", [](UIPanel& p) { p._autoPause = autoPauseMode::UnPause; });
  UIPanel& plain = MakePanel("Plain");
  menu.TryOpen();
  EXPECT_TRUE(game.GamePaused());
  EXPECT_EQ(eng::Time::TimeScale(), 0.f);
  play.TryOpen();
  EXPECT_FALSE(game.GamePaused());
  play.TryClose();
  EXPECT_TRUE(game.GamePaused());  // the menu is back on top
  // Unpaused by hand, so that the pause seen after Plain closes can come only from the menu
  // returning to the top.
  game.Pause(false);
  plain.TryOpen();
  plain.TryClose();
  EXPECT_TRUE(game.GamePaused());
  plain.TryOpen();
  // Plain is on top now, and its hiding does not uncover the menu on the stack, so the pause stays
  // off.
  game.Pause(false);
  plain.TryHide();  // a None panel never touches the pause
  EXPECT_FALSE(game.GamePaused());
}

}  // namespace
}  // namespace ui_test
