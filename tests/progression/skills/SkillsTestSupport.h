// A small fight scene for the skill tests: a game manager with two teams, physics, and helpers
// that make a hero and enemies at chosen points. Skills are ticked by hand (TickSkills), never by
// running frames, so every duration is an exact number of steps.
#pragma once

#include "core/GameManager.h"
#include "core/GameSetup.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/storage/DataDirectory.h"
#include "fight/Character.h"
#include "fight/CharacterData.h"
#include "fight/Health.h"
#include "fight/records/TeamSettings.h"
#include "progression/skills/CharacterSkills.h"
#include "support/EngineFixture.h"
#include "support/Fighter.h"
#include "support/StatBlock.h"
#include "support/TempDataDir.h"

#include <filesystem>
#include <string>
#include <unistd.h>

namespace skills_test {

using Bravik::FightSystem::Character;
using Bravik::FightSystem::CharacterData;
using Bravik::FightSystem::TeamSettings;
using Bravik::FightSystem::TeamSettingsReference;
using eng::test::StatBlock;

class SkillsTest : public eng::test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ASSERT_TRUE(_dir.MakeCurrent());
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
    heroKind._stats = StatBlock{.health = 100, .shieldRecoveryDelay = 1, .shieldRecoverySpeed = 1, .forwardSpeed = 5,
                                .rotationSpeed = 10, .movementDrag = 4, .groundRecoveryTime = 0.7f, .damage = 1};
    heroKind._defaultTeam = TeamSettingsReference(0);
    heroKind._invincibilityTime = 0;
    enemyKind._stats = StatBlock{.health = 50, .shieldRecoveryDelay = 1, .shieldRecoverySpeed = 1, .forwardSpeed = 5,
                                 .rotationSpeed = 10, .movementDrag = 4, .groundRecoveryTime = 0.7f, .damage = 1};
    enemyKind._defaultTeam = TeamSettingsReference(1);
    enemyKind._invincibilityTime = 0;
    enemyKind._experience = 15;
  }
  void TearDown() override {
    EngineTest::TearDown();
    GameManager::ForgetPlayerData();
  }

  Character& Make(const CharacterData& kind, const eng::Vec3& at, const std::string& name = "Fighter") {
    Character& c = eng::test::MakeFighter(
        scene(), kind, {.name = name, .at = at, .standingCapsule = false, .kinematicBody = false, .model = true});
    c.Owner().SetActive(true);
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
  eng::test::TempDataDir _dir{"kf-skills"};
};

}  // namespace skills_test
