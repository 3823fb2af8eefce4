/*
 * Drives the message popup and the timed notification through MessagesManager, wired to bare
 * panels, texts and buttons instead of a shipped template. Popup tests display a message, call the
 * method behind a button and look at which actions ran and whether the panel closed. Notification
 * tests count simulated frames against a three second life. The last test adds a SaveManager and
 * SaveNotices, makes a write fail, and expects the failure to arrive through the same popup.
 */
#include "UiTestSupport.h"

#include "core/GameSetup.h"
#include "engine/core/Time.h"
#include "engine/storage/DataDirectory.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "progression/SaveManager.h"
#include "ui/MessagesManager.h"
#include "ui/SaveNotices.h"

#include <filesystem>
#include <string>

namespace ui_test {
namespace {

using Bravik::UI::MessagesManager;

// The confirm, cancel and alternate actions append their names to ran, so a test can compare which
// ones ran, in what order and how often.
class MessagesManagerTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    popup = &MakePanel("Messages", {}, nullptr, true);
    text = &scene().CreateObject("Text").AddComponent<eng::Text>();
    alternate = &scene().CreateObject("Alternate").AddComponent<eng::Button>();
    container = &scene().CreateObject("Notifications");
    // Created inactive, so the references below are in place before MakeLive starts the component.
    eng::SceneObject& object = scene().CreateObject("MessagesManager", nullptr, false);
    messages = &object.AddComponent<MessagesManager>();
    messages->_messagesPanel = popup;
    messages->_messageText = text;
    messages->_alternateButton = alternate;
    messages->_notificationsContainer = container;
    // Popup and notification share one text here, so tests read either message from the same
    // place.
    messages->_notificationText = text;
    scene().MakeLive(object);
    container->SetActive(false);
  }
  // Without an argument the popup has no alternate action, which is the case that hides the
  // alternate button.
  void Show(MessagesManager::Action alternateAction = nullptr) {
    messages->DisplayPopup("Sure?", [this] { ran.push_back("confirm"); }, [this] { ran.push_back("cancel"); },
                           std::move(alternateAction), nullptr);
  }
  // Real seconds at the simulated 1/60 s frame.
  void Seconds(float seconds) { Frames(static_cast<int>(seconds * 60 + 0.5f)); }

  UIPanel* popup = nullptr;
  eng::Text* text = nullptr;
  eng::Button* alternate = nullptr;
  eng::SceneObject* container = nullptr;
  MessagesManager* messages = nullptr;
  std::vector<std::string> ran;
};

// One popup is shown per case on the same manager, so a leftover action or panel from one case
// would show up in the next.
TEST_F(MessagesManagerTest, EachButtonRunsItsOwnActionAndCloses) {
  struct Case {
    std::function<void(MessagesManager&)> press;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {[](MessagesManager& m) { m.Confirm(); }, {"confirm"}},
      {[](MessagesManager& m) { m.Cancel(); }, {"cancel"}},
      {[](MessagesManager& m) { m.Alternate(); }, {"alternate"}},
      {[](MessagesManager& m) { m.Close(); }, {}},
  };
  for (const Case& c : cases) {
    ran.clear();
    Show([this] { ran.push_back("alternate"); });
    EXPECT_TRUE(popup->Open());
    EXPECT_EQ(text->GetText(), "Sure?");
    c.press(*messages);
    EXPECT_EQ(ran, c.expected);
    EXPECT_FALSE(popup->Open());
    // The closed popup must also leave the panel stack; an entry left behind would count as an
    // open panel.
    EXPECT_EQ(panels->Count(), 0u);
    // The actions are spent: pressing again runs nothing.
    messages->Confirm();
    messages->Cancel();
    EXPECT_EQ(ran, c.expected);
  }
}

TEST_F(MessagesManagerTest, ThePlainFormOnlyCloses) {
  messages->DisplayPopup("Saved");
  messages->Confirm();
  EXPECT_FALSE(popup->Open());
}

// Even an empty lambda counts as a given action; a null one does not. Showing the popup again
// without it must hide the button that the first call revealed.
TEST_F(MessagesManagerTest, TheAlternateButtonShowsOnlyWhenAnActionIsGiven) {
  Show([] {});
  EXPECT_TRUE(alternate->Owner().ActiveSelf());
  messages->Close();
  Show();
  EXPECT_FALSE(alternate->Owner().ActiveSelf());
  messages->Alternate();  // no action: only closes
  EXPECT_TRUE(ran.empty());
  EXPECT_FALSE(popup->Open());
}

// The confirm action opens a second popup on the same panel, so Confirm must not close the panel
// after running the action, or "Bought" would vanish at once.
TEST_F(MessagesManagerTest, APopupOpenedByAConfirmationStaysOpen) {
  messages->DisplayPopup("Buy?", [this] { messages->DisplayPopup("Bought"); }, nullptr);
  messages->Confirm();
  EXPECT_TRUE(popup->Open());
  EXPECT_EQ(text->GetText(), "Bought");
  messages->Confirm();
  EXPECT_FALSE(popup->Open());
}

TEST_F(MessagesManagerTest, ANotificationShowsForThreeRealSecondsEvenWhilePaused) {
  // With a time scale of 0 scaled time stands still, so the notification can end only if its timer
  // runs on real time.
  eng::Time::SetTimeScale(0);
  messages->DisplayNotification("Chest opened");
  EXPECT_TRUE(container->ActiveSelf());
  EXPECT_EQ(text->GetText(), "Chest opened");
  // 2.9 s is 174 frames, short of the 180 that make three seconds; the 12 frames of the next 0.2 s
  // bring it to 186.
  Seconds(2.9f);
  EXPECT_TRUE(container->ActiveSelf());
  Seconds(0.2f);
  EXPECT_FALSE(container->ActiveSelf());
}

TEST_F(MessagesManagerTest, ANewerNotificationReplacesTheTextAndRestartsTheTimer) {
  messages->DisplayNotification("First");
  Seconds(2);
  messages->DisplayNotification("Second");
  EXPECT_EQ(text->GetText(), "Second");
  // By now 240 frames have passed since the first message, beyond its 180, but only 120 since the
  // second. Still being visible proves that the timer restarted; 66 more frames make 186 and end
  // it.
  Seconds(2);
  EXPECT_TRUE(container->ActiveSelf());
  Seconds(1.1f);
  EXPECT_FALSE(container->ActiveSelf());
}

// The container must go at once, without waiting for the notification's timer.
TEST_F(MessagesManagerTest, APopupTakesThePlaceOfANotification) {
  messages->DisplayNotification("Gold!");
  messages->DisplayPopup("Sure?");
  EXPECT_FALSE(container->ActiveSelf());
}

}  // namespace
}  // namespace ui_test

namespace ui_test {
namespace {

// A save that cannot be written reaches the player once through the messages, not at every retry.
TEST_F(MessagesManagerTest, ASaveNoticeIsShownOnceInThePopup) {
  eng::SceneObject& saveObject = scene().CreateObject("SaveManager", nullptr, false);
  auto& save = saveObject.AddComponent<SaveManager>();
  scene().MakeLive(saveObject);
  scene().CreateObject("Notices").AddComponent<Bravik::UI::SaveNotices>();
  Frames(1);
  // Nothing has failed yet, so the notices must stay silent.
  EXPECT_FALSE(popup->Open());
  // A folder where the temporary file must go makes the write fail.
  const auto blocker = eng::DataDirectory::Current() / (SaveManager::_savePath + std::string(".tmp"));
  std::filesystem::create_directory(blocker);
  {
    eng::LogCapture quiet;
    // The write reports its failure at once, while the popup is looked for after a frame has run.
    EXPECT_FALSE(save.WriteNow(true));
    Frames(1);
  }
  ASSERT_TRUE(popup->Open());
  EXPECT_NE(text->GetText().find("could not be saved"), std::string::npos);
  messages->Confirm();
  {
    eng::LogCapture quiet;
    // The same failure again, now with the first notice dismissed: a popup here would mean the
    // player is told at each retry.
    EXPECT_FALSE(save.WriteNow(true));
    Frames(1);
  }
  EXPECT_FALSE(popup->Open()) << "told once";
  // Removed so that the folder does not block later saves in the same data directory.
  std::filesystem::remove(blocker);
}

}  // namespace
}  // namespace ui_test
