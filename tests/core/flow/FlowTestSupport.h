// A home-scene stand-in: input and UI systems over an 800x600 screen, a temporary data
// directory, a save manager and a game manager over a three-hero catalogue (the second and
// third locked, priced 250 and 900), and the hero selection built the way the home scene
// authors it: a model row seen by its own camera, labels, indicators and a swipe area.
#pragma once

#include "control/CharacterBaseController.h"
#include "core/GameDatabase.h"
#include "core/GameManager.h"
#include "core/GameSetup.h"
#include "core/flow/CharacterSelection.h"
#include "core/flow/MainMenu.h"
#include "engine/assets/Asset.h"
#include "engine/render/Camera.h"
#include "engine/storage/DataDirectory.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/storage/TaggedFile.h"
#include "engine/storage/TaggedFileReader.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFixture.h"
#include "progression/SaveManager.h"
#include "support/TempContent.h"
#include "support/TempDataDir.h"

#include <stdlib.h>

#include <filesystem>
#include <string>

namespace flow_test {

// Scene builds that only name the scene: what matters is which scene was asked for.
struct NamedScenes : eng::SceneLoader {
  bool Build(eng::Scene&) override { return true; }
  int IndexOf(std::string_view n) const override {
    for (int i = 0; i < 4; ++i)
      if (n == kNames[i]) return i;
    return -1;
  }
  std::string NameOf(int i) const override { return i >= 0 && i < 4 ? kNames[i] : ""; }
  static constexpr const char* kNames[4] = {"loading", "home", "game", "tutorial"};
};

class FlowTest : public eng::test::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    ASSERT_TRUE(_dir.MakeCurrent());
    eng::TaggedFile::ForgetCache();
    GameManager::ForgetPlayerData();
    engine().SetSceneLoader(&scenes);

    content.Write("models/a.json", R"({"name": "A"})");
    content.Write("models/b.json", R"({"name": "B"})");
    content.Write("models/c.json", R"({"name": "C"})");
    const char* names[3] = {"Warden", "Ranger", "Emberseer"};
    const int32_t prices[3] = {0, 250, 900};
    const char* models[3] = {"models/a.json", "models/b.json", "models/c.json"};
    database._playableCharacters.resize(3);
    for (int i = 0; i < 3; ++i) {
      auto& hero = database._playableCharacters[static_cast<size_t>(i)];
      hero._name = names[i];
      hero._price = prices[i];
      hero._lockedByDefault = i > 0;
      hero._object.Set(models[i], eng::Assets::LoadTemplate(models[i]));
    }
    setup._playerStartingGold = 300;
    setup._uiSettings._notEnoughGoldMessage = "Not enough gold.";
    setup._database = eng::AssetRef<GameDatabase>(&database);
  }

  void TearDown() override {
    UiTest::TearDown();
    GameManager::ForgetPlayerData();
    eng::KeyValueStore::Instance().Save();
    eng::TaggedFile::ForgetCache();
  }

  // The save manager, the game manager and a hero controller, in the order a scene wakes them.
  void MakeManagers() {
    eng::SceneObject& saveObject = scene().CreateObject("SaveManager");
    saveObject.AddComponent<SaveManager>();
    eng::SceneObject& gameObject = scene().CreateObject("GameManager");
    gameObject.SetActive(false);
    game = &gameObject.AddComponent<GameManager>();
    game->_setup = eng::AssetRef<GameSetup>(&setup);
    gameObject.SetActive(true);
    eng::SceneObject& hero = scene().CreateObject("Hero");
    controller = &hero.AddComponent<CharacterBaseController>();
    game->SetPlayer(nullptr, &hero.GetTransform(), controller);
  }

  // The selection under one root: the row at (0, 0, 10), turned to face the camera at the origin.
  void MakeSelection() {
    root = &scene().CreateObject("Selection");
    root->SetActive(false);
    // The row's local position is rewritten every frame: its pivot places it.
    eng::SceneObject& pivot = scene().CreateObject("Pivot", &root->GetTransform());
    pivot.GetTransform().SetPosition({0, 0, 10});
    eng::SceneObject& row = scene().CreateObject("Row", &pivot.GetTransform());
    row.GetTransform().SetEulerAngles({0, 180, 0});
    eng::SceneObject& eye = scene().CreateObject("Camera", &root->GetTransform());
    camera = &eye.AddComponent<eng::Camera>();
    eng::SceneObject& canvas = MakeCanvas("SelectionCanvas");
    canvas.GetTransform().SetParent(&root->GetTransform());
    eng::SceneObject& swipe = MakeRect("Swipe", canvas, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    swipe.AddComponent<eng::Image>();
    name = &MakeRect("Name", canvas, {0.5f, 0.9f}, {0.5f, 0.9f}, {0, 0}, {300, 50}).AddComponent<eng::Text>();
    price = &MakeRect("Price", canvas, {0.5f, 0.8f}, {0.5f, 0.8f}, {0, 0}, {300, 50}).AddComponent<eng::Text>();
    locked = &scene().CreateObject("Locked", &canvas.GetTransform());
    unlocked = &scene().CreateObject("Unlocked", &canvas.GetTransform());

    selection = &swipe.AddComponent<CharacterSelection>();
    selection->_container = root;
    selection->_characterContainer = &row.GetTransform();
    selection->_camera = camera;
    selection->_characterName = name;
    selection->_characterPrice = price;
    selection->_lockedIndicator.emplace_back(locked);
    selection->_unlockedIndicator.emplace_back(unlocked);
    selection->OnBuyCharacter.Subscribe([this] { ++bought; });
    selection->OnCannotBuyCharacter.Subscribe([this] { ++refused; });
    root->SetActive(true);
    rowTransform = &row.GetTransform();
  }

  // A mouse drag across the swipe area, in steps, then released.
  void Drag(eng::Vec2 from, float dx, int steps = 8) {
    script.SetMousePosition(from);
    script.PressMouse();
    Frames(1);
    for (int i = 1; i <= steps; ++i) {
      script.SetMousePosition(from + eng::Vec2{dx * static_cast<float>(i) / static_cast<float>(steps), 0});
      Frames(1);
    }
    script.ReleaseMouse();
    Frames(1);
  }

  void Seconds(double seconds) { Frames(static_cast<int>(seconds * 60 + 0.5)); }

  static eng::TaggedFileReader ReadFromDisk() {
    eng::TaggedFile::ForgetCache();
    return eng::TaggedFileReader(SaveManager::_savePath);
  }

  eng::test::TempContent content;
  NamedScenes scenes;
  GameDatabase database;
  GameSetup setup;
  eng::test::TempDataDir _dir{"kf-flow"};

  GameManager* game = nullptr;
  CharacterBaseController* controller = nullptr;
  eng::SceneObject* root = nullptr;
  eng::Transform* rowTransform = nullptr;
  eng::Camera* camera = nullptr;
  eng::Text* name = nullptr;
  eng::Text* price = nullptr;
  eng::SceneObject* locked = nullptr;
  eng::SceneObject* unlocked = nullptr;
  CharacterSelection* selection = nullptr;
  int bought = 0, refused = 0;
};

}  // namespace flow_test
