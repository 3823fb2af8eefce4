/*
 * Takes popup windows through their life: shown by type, hidden by a timer or a close button, and
 * switched off when the hide animation is over. The manager gets its windows as presets before it
 * goes live, and ShowPopup picks the one whose type matches. The tests step simulated frames and
 * tell apart a window that is hiding from one that is no longer active. Set-up mistakes, such as
 * two presets of one type, are checked through the captured log.
 */
#include "UiTestSupport.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIAnimator.h"
#include "ui/PopupHideBehaviour.h"
#include "ui/PopupManager.h"
#include "ui/PopupWindow.h"

namespace ui_test {
namespace {

using Bravik::UI::PopupHideBehaviour;
using Bravik::UI::PopupManager;
using Bravik::UI::PopupTypes;
using Bravik::UI::PopupWindow;

class PopupManagerTest : public UiTest {
 protected:
  // A window that fades in on "show" and out on "hide" over 0.2 s, then rests in "hidden".
  PopupWindow& MakeWindow(PopupTypes type, bool animated = true) {
    eng::SceneObject& object = scene().CreateObject("Window", nullptr, false);
    object.AddComponent<eng::CanvasGroup>();
    if (animated) {
      auto& animator = object.AddComponent<eng::UIAnimator>();
      eng::UIAnimatorState show;
      show._name = "show";
      show._trigger = "show";
      show._duration = 0.2f;
      show._setAlpha = true;
      // Copied from the show state, so the 0.2 s length and the alpha switch carry over, while the
      // name, trigger, target alpha and next state are replaced.
      eng::UIAnimatorState hide = show;
      hide._name = "hide";
      hide._trigger = "hide";
      hide._alpha = 0;
      hide._next = "hidden";
      eng::UIAnimatorState hidden;
      hidden._name = "hidden";
      // This state has no trigger; it is entered from the end of the hide state.
      hidden._duration = 0;
      animator._states = {show, hide, hidden};
      object.AddComponent<PopupHideBehaviour>();
    }
    auto& window = object.AddComponent<PopupWindow>();
    window.type = type;
    window.textUI = &scene().CreateObject("Text", &object.GetTransform()).AddComponent<eng::Text>();
    window.closeButton = &scene().CreateObject("Close", &object.GetTransform()).AddComponent<eng::Button>();
    scene().MakeLive(object);
    // The window goes live first and is then switched off, so its components have started but
    // nothing shows until the manager activates it.
    object.SetActive(false);
    return window;
  }
  // The presets are filled in before MakeLive because the manager looks through them, and logs
  // duplicates, as it goes live.
  PopupManager& MakeManager(std::vector<PopupWindow*> presets) {
    eng::SceneObject& object = scene().CreateObject("Popups", nullptr, false);
    auto& manager = object.AddComponent<PopupManager>();
    for (PopupWindow* w : presets) manager.windowPresets.emplace_back(w);
    scene().MakeLive(object);
    return manager;
  }
  // Adding a half rounds to the nearest frame, so a product a hair under a whole number does not
  // lose one: 1.9 s gives 114 frames.
  void Seconds(float seconds) { Frames(static_cast<int>(seconds * 60 + 0.5f)); }
};

// The lifetime is 2 s and the fade 0.2 s. The window is untouched at 1.9 s, fading at 2.1 s and
// gone by 2.4 s.
TEST_F(PopupManagerTest, AFinitePopupHidesAfterItsLifetimeInRealTimeEvenWhilePaused) {
  PopupWindow& boss = MakeWindow(PopupTypes::boss_1);
  PopupManager& manager = MakeManager({&boss});
  eng::Time::SetTimeScale(0);
  ASSERT_EQ(manager.ShowPopup(PopupTypes::boss_1, "The Warden", false, 2), &boss);
  EXPECT_TRUE(boss.Owner().ActiveSelf());
  EXPECT_EQ(boss.textUI->GetText(), "The Warden");
  Seconds(1.9f);
  EXPECT_FALSE(boss.hiding);
  Seconds(0.2f);
  EXPECT_TRUE(boss.hiding);
  EXPECT_TRUE(boss.active);  // the hide animation is still playing
  Seconds(0.3f);
  EXPECT_FALSE(boss.active);
  EXPECT_FALSE(boss.Owner().ActiveSelf());
}

TEST_F(PopupManagerTest, AnInfinitePopupWaitsForItsCloseButton) {
  PopupWindow& hint = MakeWindow(PopupTypes::tutorial);
  MakeManager({&hint});
  // The third argument makes the popup infinite, so the lifetime of 1 s is ignored and the window
  // is still there after 3 s.
  PopupManager::Instance()->ShowPopup(PopupTypes::tutorial, "Swipe to move", true, 1);
  Seconds(3);
  EXPECT_FALSE(hint.hiding);
  hint.closeButton->Press();
  EXPECT_TRUE(hint.hiding);
  // Longer than the 0.2 s fade that the button started.
  Seconds(0.5f);
  EXPECT_FALSE(hint.Owner().ActiveSelf());
}

TEST_F(PopupManagerTest, AWindowWithoutAnAnimatorHidesAtOnce) {
  PopupWindow& load = MakeWindow(PopupTypes::level_load, false);
  MakeManager({&load});
  PopupManager::Instance()->ShowPopup(PopupTypes::level_load, "Loading", false, 0.5f);
  // Only 0.1 s past the lifetime, which is less than the fade of an animated window: this one must
  // skip the hiding phase.
  Seconds(0.6f);
  EXPECT_FALSE(load.active);
  EXPECT_FALSE(load.Owner().ActiveSelf());
}

TEST_F(PopupManagerTest, MissingAndDuplicatePresetsAreLogged) {
  PopupWindow& first = MakeWindow(PopupTypes::boss_2);
  PopupWindow& second = MakeWindow(PopupTypes::boss_2);
  // The capture starts before the manager is made, since the duplicate is reported while it goes
  // live.
  eng::LogCapture log;
  PopupManager& manager = MakeManager({&first, &second});
  EXPECT_TRUE(log.Contains("Multiple window presets for single type"));
  // The first preset of a type wins and the duplicate stays hidden.
  EXPECT_EQ(manager.ShowPopup(PopupTypes::boss_2, "Twin", false, 1), &first);
  EXPECT_FALSE(second.Owner().ActiveSelf());
  // A type without a preset gives null and a log entry, so callers have to expect null.
  EXPECT_EQ(manager.ShowPopup(PopupTypes::boss_3, "Nobody", false, 1), nullptr);
  EXPECT_TRUE(log.Contains("Unable to find preset for chosen type of popup"));
}

TEST_F(PopupManagerTest, TheFirstManagerStaysTheInstance) {
  PopupManager& first = MakeManager({});
  // Opened after the first manager is up, so the message can only come from the second one.
  eng::LogCapture log;
  MakeManager({});
  EXPECT_EQ(PopupManager::Instance(), &first);
  EXPECT_TRUE(log.Contains("Multiple popup managers active"));
}

}  // namespace
}  // namespace ui_test
