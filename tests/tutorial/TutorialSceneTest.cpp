// The shipped tutorial scene played through: walking to the stone, the attack step, the chest
// step and the end, which stores the tutorial as passed and leads home.
#include "core/flow/ShippedSceneTest.h"
#include "engine/input/InputState.h"
#include "engine/storage/TaggedFileReader.h"
#include "fight/Character.h"
#include "tutorial/ChapterCheckForInteractable.h"
#include "tutorial/HighlightManager.h"
#include "tutorial/TutorialManager.h"
#include "ui/MessagesManager.h"
#include "ui/PopupWindow.h"
#include "ui/UIPanel.h"

namespace flow_test {
namespace {

using Bravik::Tutorial::HighlightManager;
using Bravik::Tutorial::TutorialManager;

class TutorialSceneTest : public ShippedSceneTest {
 protected:
  void SetUp() override {
    ShippedSceneTest::SetUp();
    scenes.built.push_back("tutorial");
  }
};

TEST_F(TutorialSceneTest, ThePlayerWalksFightsOpensTheChestAndPassesTheTutorial) {
  ASSERT_TRUE(engine().LoadSceneNow("tutorial"));
  ASSERT_TRUE(eng::Assets::Errors().empty()) << eng::Assets::Errors().front();
  Frames(2);
  TutorialManager* tutorial = TutorialManager::Instance();
  ASSERT_NE(tutorial, nullptr);
  ASSERT_EQ(tutorial->chapters.size(), 4u);
  auto& walk = tutorial->chapters[0];
  auto& attack = tutorial->chapters[1];
  auto& chest = tutorial->chapters[2];
  auto& ready = tutorial->chapters[3];
  auto* popup = FindComponent<Bravik::UI::PopupWindow>();
  ASSERT_NE(popup, nullptr);

  // The first step starts with the scene: a hint, the stone and the stick highlighted.
  EXPECT_TRUE(walk.active);
  EXPECT_TRUE(popup->active);
  EXPECT_EQ(HighlightManager::Instance()->ActiveHighlights().size(), 2u);

  // Walking forward reaches the stone, which starts the attack step.
  script.PressKey(eng::Key::W);
  for (int i = 0; i < 600 && !attack.active; ++i) Frames(1);
  script.ReleaseKey(eng::Key::W);
  ASSERT_TRUE(attack.active);
  Frames(1);
  EXPECT_TRUE(walk.complete);
  EXPECT_FALSE(Find("Marker Stone").ActiveSelf());
  EXPECT_EQ(HighlightManager::Instance()->ActiveHighlights().size(), 2u);  // the two attack buttons

  eng::SceneObject& next = Find("Tutorial UI/Next");
  ASSERT_TRUE(next.ActiveSelf());
  Click(next);
  EXPECT_TRUE(attack.complete);
  EXPECT_TRUE(chest.active);
  EXPECT_TRUE(Find("Chest").ActiveSelf());

  // Next to the chest the main button is highlighted as the way to open it; a running attack
  // takes the highlight away until the attack ends.
  const size_t chapterHighlights = HighlightManager::Instance()->ActiveHighlights().size();
  auto* logic = FindComponent<Bravik::Tutorial::ChapterCheckForInteractable>();
  ASSERT_NE(logic, nullptr);
  EXPECT_EQ(logic->HighlightID(), -1);
  GameManager::Instance()->Player()->TeleportBody(Find("Chest").GetTransform().Position() + eng::Vec3{0, 0, -1.3f});
  Seconds(0.3);
  EXPECT_NE(logic->HighlightID(), -1);
  EXPECT_EQ(HighlightManager::Instance()->ActiveHighlights().size(), chapterHighlights + 1);
  script.PressKey(eng::Key::K);
  Frames(2);
  script.ReleaseKey(eng::Key::K);
  EXPECT_TRUE(GameManager::Instance()->Player()->MoveExecuting());
  EXPECT_EQ(logic->HighlightID(), -1);
  EXPECT_EQ(HighlightManager::Instance()->ActiveHighlights().size(), chapterHighlights);
  for (int i = 0; i < 300 && GameManager::Instance()->Player()->MoveExecuting(); ++i) Frames(1);
  Seconds(0.2);
  EXPECT_NE(logic->HighlightID(), -1);

  // The main button asks to open the chest; once it is opened and gone, the chapter says so once.
  script.PressKey(eng::Key::J);
  Frames(2);
  script.ReleaseKey(eng::Key::J);
  ASSERT_NE(Bravik::UI::MessagesManager::Instance(), nullptr);
  Bravik::UI::MessagesManager::Instance()->Confirm();
  for (int i = 0; i < 600 && !logic->ShowedMessage(); ++i) Frames(1);
  EXPECT_TRUE(logic->ShowedMessage());
  ASSERT_TRUE(popup->textUI);
  EXPECT_EQ(popup->textUI->GetText(), "Well done! Pick up what fell out, then press Continue.");

  Click(Find("Tutorial UI/Continue"));
  EXPECT_TRUE(chest.complete);
  EXPECT_TRUE(ready.active);
  Seconds(1.2);  // the save window
  eng::TaggedFile::ForgetCache();
  EXPECT_TRUE(eng::TaggedFileReader(SaveManager::_savePath).Read<bool>("Tutorial", false));

  Click(Find("Tutorial UI/Home"));
  Frames(1);
  EXPECT_EQ(scene().Name(), "home");
}

}  // namespace
}  // namespace flow_test
