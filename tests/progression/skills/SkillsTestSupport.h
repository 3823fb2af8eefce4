// A small fight scene for the skill tests: a game manager with two teams, physics, and helpers
// that make a hero and enemies at chosen points. Skills are ticked by hand (TickSkills), never by
// running frames, so every duration is an exact number of steps.
#pragma once

#include "core/GameManager.h"
#include "core/GameSetup.h"
#include "engine/animation/ClipPlayer.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/storage/DataDirectory.h"
#include "fight/Character.h"
#include "fight/CharacterData.h"
#include "fight/Health.h"
#include "fight/records/TeamSettings.h"
#include "progression/skills/CharacterSkills.h"
#include "support/EngineFixture.h"

#include <filesystem>
#include <string>
#include <unistd.h>

namespace skills_test {

using Bravik::FightSystem::Character;
using Bravik::FightSystem::CharacterData;
using Bravik::FightSystem::CharacterStats;
using Bravik::FightSystem::TeamSettings;
using Bravik::FightSystem::TeamSettingsReference;

class SkillsTest : public eng::test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    _dir = std::filesystem::temp_directory_path() / ("kf-skills-" + std::to_string(::getpid()));
    eng::DataDirectory::SetCurrent(_dir);
    engine().AddSystem(&physics);
    {
      eng::LogCapture quiet;  // no save manager here: the player data starts from defaults
      manager = &scene().CreateObject("GameManager").AddComponent<GameManager>();
    }
    manager->_setup = eng::AssetRef<GameSetup>(&setup);
    heroes._selfLayer.Set(16);
    heroes._targetsLayer = 1 << 17;
    enemies._selfLayer.Set(17);
    enemies._targetsLayer = 1 << 16;
    setup._teams = {eng::AssetRef<TeamSettings>(&heroes), eng::AssetRef<TeamSettings>(&enemies)};
    heroKind._stats = CharacterStats(100, 0, 1, 1, 5, 10, 4, 0.7f, 1);
    heroKind._defaultTeam = TeamSettingsReference(0);
    heroKind._invincibilityTime = 0;
    enemyKind._stats = CharacterStats(50, 0, 1, 1, 5, 10, 4, 0.7f, 1);
    enemyKind._defaultTeam = TeamSettingsReference(1);
    enemyKind._invincibilityTime = 0;
    enemyKind._experience = 15;
  }
  void TearDown() override {
    EngineTest::TearDown();
    GameManager::ForgetPlayerData();
    std::filesystem::remove_all(_dir);
  }

  Character& Make(const CharacterData& kind, const eng::Vec3& at, const std::string& name = "Fighter") {
    eng::SceneObject& o = scene().CreateObject(name);
    o.SetActive(false);
    o.GetTransform().SetPosition(at);
    o.AddComponent<eng::CapsuleCollider>();
    scene().CreateObject("Model", &o.GetTransform()).AddComponent<eng::ClipPlayer>();
    Character& c = o.AddComponent<Character>();
    c._data = eng::AssetRef<CharacterData>(&kind);
    o.SetActive(true);
    Frames(1);
    return c;
  }
  Character& Hero(const eng::Vec3& at = eng::Vec3(0)) { return Make(heroKind, at, "Hero"); }
  Character& Enemy(const eng::Vec3& at) { return Make(enemyKind, at, "Enemy"); }

  // Ticks the character's skills for `seconds` of physics steps.
  static void Run(Character& c, float seconds) {
    const float step = 0.02f;
    for (int i = 0; i < static_cast<int>(seconds / step + 0.5f); ++i) CharacterSkills::Of(c).TickSkills(step);
  }

  eng::PhysicsSystem physics;
  GameManager* manager = nullptr;
  GameSetup setup;
  TeamSettings heroes, enemies;
  CharacterData heroKind, enemyKind;
  std::filesystem::path _dir;
};

}  // namespace skills_test
