/*
 * Builds the message popup and the popup window from the shipped templates and operates them by
 * pressing the buttons found under their child names, so a renamed child or a reference that does
 * not resolve fails here. The base fixture registers the widget types and points the asset root at
 * the shipped content before anything is built. The exit test also installs its own scene loader
 * and confirm prompt, linking the exit, the popup, the pause state and the scene change.
 */
#include "UiTestSupport.h"

#include "core/SceneLoader.h"
#include "engine/ui/Button.h"
#include "engine/assets/Asset.h"
#include "engine/physics/BoxCollider.h"
#include "engine/assets/Template.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTypes.h"
#include "ui/GameUiTypes.h"
#include "ui/MessagesManager.h"
#include "ui/PopupWindow.h"

namespace ui_test {
namespace {

using Bravik::UI::MessagesManager;
using Bravik::UI::PopupWindow;

// The shipped UI templates build, wire their references and work through their own buttons.
using UiContentTest = ShippedUiTest;

TEST_F(UiContentTest, TheMessagePopupConfirmsThroughItsButton) {
  eng::SceneObject& root = Build("ui/messages.json");
  auto* messages = root.GetComponent<MessagesManager>();
  ASSERT_NE(messages, nullptr);
  ASSERT_TRUE(messages->_messagesPanel);
  bool confirmed = false;
  messages->DisplayPopup("Leave?", [&confirmed] { confirmed = true; }, nullptr);
  EXPECT_TRUE(messages->_messagesPanel->Open());
  EXPECT_EQ(messages->_messageText->GetText(), "Leave?");
  root.GetTransform().Find("Confirm")->Owner().GetComponent<eng::Button>()->Press();
  // The callback has run and the panel has closed by the time the press returns; no frame is
  // needed.
  EXPECT_TRUE(confirmed);
  EXPECT_FALSE(messages->_messagesPanel->Open());
}

TEST_F(UiContentTest, AnExitThatAsksFirstPausesAndLoadsOnlyOnConfirm) {
  // Knows one scene, "home" at index 0, and answers -1 for other names. It puts nothing into the
  // scene, so arrival shows in the scene's name alone.
  struct Scenes : eng::SceneLoader {
    bool Build(eng::Scene&) override { return true; }
    int IndexOf(std::string_view n) const override { return n == "home" ? 0 : -1; }
    std::string NameOf(int i) const override { return i == 0 ? "home" : ""; }
  } scenes;
  engine().SetSceneLoader(&scenes);
  MessagePrompt prompt;
  // The current prompt is shared by the whole program and this one is a local, hence the reset to
  // null on the last line.
  ConfirmPrompt::SetCurrent(&prompt);

  GameManager& game = MakeGameManager();
  eng::SceneObject& root = Build("ui/messages.json");
  auto* messages = root.GetComponent<MessagesManager>();
  eng::SceneObject& exitObject = scene().CreateObject("Exit");
  // The game's own exit component, not the eng::SceneLoader interface implemented above.
  auto& exit = exitObject.AddComponent<::SceneLoader>();
  exit._sceneName = "home";
  exit._confirmation = true;
  exit._confirmationMessage = "Back to the camp?";
  eng::Collider& hero = scene().CreateObject("Hero").AddComponent<eng::BoxCollider>();
  Frames(1);
  const std::string start = scene().Name();
  // Cancelled first, then the player walks in again and confirms.
  struct Case { const char* button; bool leaves; } cases[] = {{"Cancel", false}, {"Confirm", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    exit.OnTriggerEnter(hero);
    EXPECT_TRUE(game.GamePaused());
    EXPECT_TRUE(messages->_messagesPanel->Open());
    EXPECT_EQ(messages->_messageText->GetText(), "Back to the camp?");
    root.GetTransform().Find(c.button)->Owner().GetComponent<eng::Button>()->Press();
    EXPECT_FALSE(game.GamePaused());
    EXPECT_EQ(eng::Time::TimeScale(), 1) << "the next scene starts unpaused";
    EXPECT_FALSE(messages->_messagesPanel->Open());
    // After a cancel, one more frame proves that no load was left waiting. After a confirm, that
    // frame replaces the scene, so it runs only once the loop has made its checks.
    if (!c.leaves) {
      Frames(1);
      EXPECT_EQ(scene().Name(), start);
    }
  }
  Frames(1);
  EXPECT_EQ(scene().Name(), "home");
  ConfirmPrompt::SetCurrent(nullptr);
}

TEST_F(UiContentTest, ThePopupWindowHidesThroughItsCloseButton) {
  eng::SceneObject& root = Build("ui/popup_window.json");
  auto* window = root.GetComponent<PopupWindow>();
  ASSERT_NE(window, nullptr);
  window->Show("Level 2", true, 0);
  Frames(1);
  window->closeButton->Press();
  // Hiding is given half a second to finish before the flag and the object are read.
  Frames(30);
  EXPECT_FALSE(window->active);
  EXPECT_FALSE(root.ActiveSelf());
}

}  // namespace
}  // namespace ui_test
