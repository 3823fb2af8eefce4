// The shipped scenes run headless with the systems the game runs (input, physics, UI, sound,
// offline online services): scenes other than the ones a test names build empty, so leaving
// for them is only recorded. Pointer and key helpers drive them as a player would.
#pragma once

#include "GameTypes.h"
#include "core/GameManager.h"
#include "core/flow/CharacterSelection.h"
#include "core/flow/MainMenu.h"
#include "engine/assets/Asset.h"
#include "engine/assets/ContentScenes.h"
#include "engine/audio/AudioSystem.h"
#include "engine/input/InputSystem.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/physics/Layers.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/NullRenderer.h"
#include "engine/storage/DataDirectory.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/storage/TaggedFile.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIScreen.h"
#include "engine/ui/UISystem.h"
#include "online/OnlineServices.h"
#include "progression/SaveManager.h"
#include "support/EngineFixture.h"
#include "support/TempDataDir.h"

#include <stdlib.h>

#include <filesystem>
#include <vector>
#include <memory>
#include <string>

namespace flow_test {

struct ShippedScenes : eng::SceneLoader {
  eng::ContentScenes content;
  std::vector<std::string> built{"loading", "home"};
  bool Build(eng::Scene& scene) override {
    for (const std::string& name : built)
      if (scene.Name() == name) return content.Build(scene);
    return true;
  }
  int IndexOf(std::string_view n) const override { return content.IndexOf(n); }
  std::string NameOf(int i) const override { return content.NameOf(i); }
};

class ShippedSceneTest : public eng::test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ASSERT_TRUE(_dir.MakeCurrent());
    eng::TaggedFile::ForgetCache();
    GameManager::ForgetPlayerData();
    _previousRoot = eng::Assets::Root();
    eng::Assets::Clear();
    eng::Assets::SetRoot(KF_SOURCE_DIR "/content");
    keepfall::RegisterGameTypes();
    ASSERT_TRUE(eng::Layers::Load());
    // The headless game's screen: a phone held upright.
    eng::Renderer::SetCurrent(&renderer);
    eng::UIScreen::SetSize({540, 960});
    eng::UIScreen::ClearSafeArea();
    input.AddSource(&script);
    engine().AddSystem(&input);
    engine().AddSystem(&physics);
    engine().AddSystem(&navigation);
    engine().AddSystem(&ui);
    engine().AddSystem(&audio);
    online = std::make_unique<OnlineServices>(Online());
    engine().AddSystem(online.get());
    ASSERT_TRUE(scenes.content.LoadIndex());
    engine().SetSceneLoader(&scenes);
  }

  void TearDown() override {
    EngineTest::TearDown();
    online.reset();
    eng::UIScreen::SetSize({0, 0});
    eng::Renderer::SetCurrent(nullptr);
    GameManager::ForgetPlayerData();
    eng::Assets::Clear();
    eng::Assets::SetRoot(_previousRoot);
    eng::KeyValueStore::Instance().Save();
    eng::TaggedFile::ForgetCache();
  }

  // Offline unless a test asks for the in-process backend.
  virtual OnlineOptions Online() const {
    OnlineOptions options;
    options.offline = true;
    return options;
  }

  void Seconds(double seconds) { Frames(static_cast<int>(seconds * 60 + 0.5)); }

  // The first object of that type in the active scene.
  template <class T>
  T* FindComponent() {
    std::vector<T*> found;
    engine().FindObjectsOfType(found, true);
    return found.empty() ? nullptr : found.front();
  }

  // Home without the network: the sign-in view stays up after the failed login and would take
  // every click, so it is put away as a finished sign-in does.
  void LoadHome() {
    ASSERT_TRUE(engine().LoadSceneNow("home"));
    ASSERT_TRUE(eng::Assets::Errors().empty()) << eng::Assets::Errors().front();
    Frames(2);
    Find("OnlineMenu/Loading").SetActive(false);
  }

  // A root object by name, or the first object of that name below it ("Root/Name").
  eng::SceneObject& Find(const std::string& path) {
    const size_t slash = path.find('/');
    const std::string rootName = path.substr(0, slash);
    eng::SceneObject* found = nullptr;
    for (eng::Scene* where : {&scene(), &engine().PersistentScene()})  // managers survive scene loads
      for (eng::Transform* root : where->Roots())
        if (!found && root->Owner().Name() == rootName) found = &root->Owner();
    if (found && slash != std::string::npos) {
      eng::Transform* child = found->GetTransform().Find(path.substr(slash + 1));
      found = child ? &child->Owner() : nullptr;
    }
    if (!found) ADD_FAILURE() << "no object " << path;
    return *found;
  }

  // Screen point at the middle of a UI object (overlay canvases: world units are pixels).
  static eng::Vec2 Middle(eng::SceneObject& object) {
    eng::Vec3 c[4];
    object.GetComponent<eng::RectTransform>()->GetWorldCorners(c);
    return {(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
  }

  void Click(eng::SceneObject& object) {
    ui.Layout();
    script.SetMousePosition(Middle(object));
    script.PressMouse();
    Frames(1);
    script.ReleaseMouse();
    Frames(1);
  }

  void Drag(eng::Vec2 from, float dx) {
    script.SetMousePosition(from);
    script.PressMouse();
    Frames(1);
    for (int i = 1; i <= 8; ++i) {
      script.SetMousePosition(from + eng::Vec2{dx * static_cast<float>(i) / 8.f, 0});
      Frames(1);
    }
    script.ReleaseMouse();
    Frames(1);
  }

  eng::test::TempDataDir _dir{"kf-home"};
  std::string _previousRoot;
  eng::NullRenderer renderer{540, 960};
  eng::InputSystem input;
  eng::ScriptedInputSource script;
  eng::PhysicsSystem physics;
  eng::NavigationSystem navigation;
  eng::UISystem ui;
  eng::AudioSystem audio{true};
  std::unique_ptr<OnlineServices> online;
  ShippedScenes scenes;
};

}  // namespace flow_test
