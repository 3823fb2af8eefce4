// Shared fixture of the UI tests: a fresh engine, a temporary data directory (the key-value store
// is written by the play-scene coordinator and the HUD), a panel stack, and helpers that build
// panels with a canvas, a raycaster and a container each, configured before they wake.
#pragma once

#include "core/GameManager.h"
#include "engine/assets/Asset.h"
#include "engine/assets/Template.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/storage/DataDirectory.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/UiTypes.h"
#include "progression/ProgressionTypes.h"
#include "support/EngineFixture.h"
#include "support/TempDataDir.h"
#include "ui/GameUiTypes.h"
#include "ui/UIPanel.h"
#include "ui/UIPanelsManager.h"

#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace ui_test {

using Bravik::UI::UIPanel;
using Bravik::UI::UIPanelsManager;

class UiTest : public eng::test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ASSERT_TRUE(_dir.MakeCurrent());
    GameManager::ForgetPlayerData();
    panels = &scene().CreateObject("Panels").AddComponent<UIPanelsManager>();
  }
  void TearDown() override {
    EngineTest::TearDown();
    GameManager::ForgetPlayerData();
    eng::KeyValueStore::Instance().Save();
  }

  // A panel object with a canvas and raycaster and one container child; `configure` runs before
  // the panel wakes. Not live yet when `live` is false (a parent makes it live).
  UIPanel& MakePanel(const std::string& name, const std::function<void(UIPanel&)>& configure = {},
                     eng::Transform* parent = nullptr, bool live = true) {
    eng::SceneObject& object = scene().CreateObject(name, parent, false);
    auto& canvas = object.AddComponent<eng::Canvas>();
    object.AddComponent<eng::GraphicRaycaster>();
    eng::SceneObject& container = scene().CreateObject(name + "Content", &object.GetTransform(), false);
    UIPanel& panel = object.AddComponent<UIPanel>();
    panel._canvases.emplace_back(&canvas);
    panel._containers.emplace_back(&container);
    panel.OnOpenPanel.Subscribe([this, name] { events.push_back(name + ".open"); });
    panel.OnClosePanel.Subscribe([this, name] { events.push_back(name + ".close"); });
    if (configure) configure(panel);
    if (live) scene().MakeLive(object);
    return panel;
  }

  // A play-scene coordinator over `setup` (may be null); it warns that no save manager exists.
  GameManager& MakeGameManager(const GameSetup* setup = nullptr) {
    eng::LogCapture quiet;
    eng::SceneObject& object = scene().CreateObject("GameManager", nullptr, false);
    GameManager& game = object.AddComponent<GameManager>();
    game._setup = eng::AssetRef<GameSetup>(setup);
    scene().MakeLive(object);
    return game;
  }

  static bool Shown(const UIPanel& panel) {
    return panel.Open() && panel._containers[0]->ActiveSelf() && panel._canvases[0]->Enabled();
  }
  static bool TakesInput(const UIPanel& panel) {
    return panel._canvases[0]->GetComponent<eng::GraphicRaycaster>()->Enabled();
  }

  UIPanelsManager* panels = nullptr;
  std::vector<std::string> events;
  eng::test::TempDataDir _dir{"kf-ui"};
};

// Builds templates from the shipped content folder, with every widget and game UI type registered.
class ShippedUiTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    eng::RegisterUiTypes();
    RegisterGameUiTypes();
    RegisterProgressionTypes();  // the HUD counts a shipped item
    _previous = eng::Assets::Root();
    eng::Assets::Clear();
    eng::Assets::SetRoot(KF_SOURCE_DIR "/content");
  }
  void TearDown() override {
    UiTest::TearDown();
    eng::Assets::Clear();
    eng::Assets::SetRoot(_previous);
  }
  eng::SceneObject& Build(const char* path) {
    const eng::Template* t = eng::Assets::LoadTemplate(path);
    EXPECT_NE(t, nullptr) << path;
    EXPECT_TRUE(eng::Assets::Errors().empty()) << eng::Assets::Errors().front();
    return eng::Instantiate(*t);
  }
  std::string _previous;
};

}  // namespace ui_test
