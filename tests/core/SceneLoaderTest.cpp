/*
 * Tests the two ways SceneLoader opens a scene: from a menu button wired up in JSON, and from a
 * trigger that would first ask for confirmation. Both end in a load that is requested at once and
 * carried out by the next frame, so the tests run a frame before they read the scene's name.
 */
#include "core/CoreTypes.h"
#include "core/SceneLoader.h"
#include "core/Seams.h"
#include "engine/physics/BoxCollider.h"
#include "engine/assets/Template.h"
#include "engine/core/Log.h"
#include "engine/storage/DataDirectory.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiTypes.h"
#include "support/EngineFixture.h"
#include "support/TempContent.h"

namespace {

struct Scenes : eng::SceneLoader {
  bool Build(eng::Scene&) override { return true; }
  int IndexOf(std::string_view n) const override { return n == "game" ? 0 : -1; }
  std::string NameOf(int i) const override { return i == 0 ? "game" : ""; }
};

using SceneLoaderTest = eng::test::EngineTest;

TEST_F(SceneLoaderTest, ThePlayButtonCountsTheRunAndLoadsTheGame) {
  eng::test::TempContent content;
  eng::DataDirectory::SetCurrent(content.Root() / "data");
  // The types must be registered before the template is instantiated, since the JSON refers to its
  // components by type name.
  eng::RegisterUiTypes();
  RegisterCoreTypes();
  Scenes scenes;
  engine().SetSceneLoader(&scenes);
  content.Write("menu.json", R"({"name": "Menu", "children": [{"name": "Play", "components": [
      {"type": "RectTransform"},
      {"type": "Button", "_onClick": [{"target": "Play", "component": "SceneLoader", "method": "PlayGame"}]},
      {"type": "SceneLoader", "_sceneName": "game"}]}]})");
  eng::SceneObject& menu = eng::Instantiate(*eng::Assets::LoadTemplate("menu.json"));
  // The streamed message is evaluated only when the assertion fails, so indexing the first error
  // can't touch an empty list.
  ASSERT_TRUE(eng::Assets::Errors().empty()) << eng::Assets::Errors()[0];
  // The counter is compared with its earlier value, so the test doesn't depend on what the store
  // already holds.
  const float before = eng::KeyValueStore::Instance().GetFloat("kelto", 0);
  menu.GetTransform().Find("Play")->Owner().GetComponent<eng::Button>()->Press();
  EXPECT_FLOAT_EQ(eng::KeyValueStore::Instance().GetFloat("kelto", 0), before + 1);
  Frames(1);
  EXPECT_EQ(scene().Name(), "game");
}

TEST_F(SceneLoaderTest, AnExitWithNobodyToAskLoadsAtOnceInsteadOfPausingForever) {
  // Returns false without calling either callback, which tells the caller that no question was put
  // to the player.
  struct Mute final : ConfirmPrompt {
    bool Ask(const std::string&, std::function<void()>, std::function<void()>) override { return false; }
  } mute;
  Scenes scenes;
  engine().SetSceneLoader(&scenes);
  // The casts give both list elements the same pointer type, without which the loop's list type
  // couldn't be deduced.
  for (ConfirmPrompt* prompt : {static_cast<ConfirmPrompt*>(nullptr), static_cast<ConfirmPrompt*>(&mute)}) {
    SCOPED_TRACE(prompt ? "a scene without a message popup" : "no prompt installed");
    ConfirmPrompt::SetCurrent(prompt);
    eng::SceneObject& exitObject = scene().CreateObject("Exit");
    auto& exit = exitObject.AddComponent<SceneLoader>();
    exit._sceneName = "game";
    exit._confirmation = true;
    eng::LogCapture log;
    exit.OnTriggerEnter(exitObject.AddComponent<eng::BoxCollider>());
    // A missing prompt is logged as an error, while a prompt that declines to ask is not.
    EXPECT_EQ(log.CountAt(eng::LogLevel::Error), prompt ? 0 : 1);
    EXPECT_EQ(eng::Time::TimeScale(), 1);
    EXPECT_TRUE(engine().SceneLoadPending());
    Frames(1);
    EXPECT_EQ(scene().Name(), "game");
  }
  // The prompt pointer is global and mute is local to this test, so it must be cleared before mute
  // is destroyed.
  ConfirmPrompt::SetCurrent(nullptr);
}

}  // namespace
