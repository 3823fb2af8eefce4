/*
 * Each test builds a content template, takes its main component from the root, opens the popup or
 * window through that component and then presses a button inside it. The wiring under test is
 * therefore the references stored in the template, not ones set by the test. The message popup
 * must react within the press itself, while the popup window is given frames to finish closing.
 */
#include "UiTestSupport.h"

#include "engine/ui/Button.h"
#include "engine/assets/Asset.h"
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
  // The button is looked up by its child name, so renaming "Confirm" in the template breaks this
  // test. No frame runs before the checks: the callback and the close both happen inside Press.
  root.GetTransform().Find("Confirm")->Owner().GetComponent<eng::Button>()->Press();
  EXPECT_TRUE(confirmed);
  EXPECT_FALSE(messages->_messagesPanel->Open());
}

TEST_F(UiContentTest, ThePopupWindowHidesThroughItsCloseButton) {
  eng::SceneObject& root = Build("ui/popup_window.json");
  auto* window = root.GetComponent<PopupWindow>();
  ASSERT_NE(window, nullptr);
  window->Show("Level 2", true, 0);
  Frames(1);
  window->closeButton->Press();
  // Closing may take several frames, so the state is read after 30 of them.
  Frames(30);
  EXPECT_FALSE(window->active);
  EXPECT_FALSE(root.ActiveSelf());
}

}  // namespace
}  // namespace ui_test
