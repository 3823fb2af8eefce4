// A play scene for the fight tests: a fresh engine, a game manager (the managed loop and the
// registries) and a settings record the tests fill with catalogues.
#pragma once

#include "core/GameManager.h"
#include "core/GameSetup.h"
#include "engine/core/SceneObject.h"
#include "engine/storage/DataDirectory.h"
#include "support/EngineFixture.h"

#include <filesystem>
#include <string>
#include <unistd.h>

namespace Bravik::FightSystem::test {

class FightTest : public eng::test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    _dir = std::filesystem::temp_directory_path() / ("kf-fight-" + std::to_string(::getpid()));
    eng::DataDirectory::SetCurrent(_dir);
    _manager = &scene().CreateObject("GameManager").AddComponent<GameManager>();
    _manager->_setup = eng::AssetRef<GameSetup>(&_setup);
  }
  void TearDown() override {
    EngineTest::TearDown();
    GameManager::ForgetPlayerData();
    std::filesystem::remove_all(_dir);
  }

  GameManager* _manager = nullptr;
  GameSetup _setup;
  std::filesystem::path _dir;
};

}  // namespace Bravik::FightSystem::test
