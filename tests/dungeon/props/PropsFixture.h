// A small play scene for the prop tests: a game manager with settings, the physics system, a
// floor on the terrain layer, the prop types registered and characters made on demand (a
// kinematic capsule with a character of plain data, on one of two teams).
#pragma once

#include "core/CoreTypes.h"
#include "core/GameManager.h"
#include "core/GameSetup.h"
#include "dungeon/props/DungeonPropTypes.h"
#include "engine/animation/AnimationTypes.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/RenderTypes.h"
#include "engine/storage/DataDirectory.h"
#include "fight/Character.h"
#include "fight/CharacterData.h"
#include "fight/FightTypes.h"
#include "fight/records/TeamSettings.h"
#include "progression/ProgressionTypes.h"
#include "support/EngineFixture.h"
#include "support/Fighter.h"
#include "support/StatBlock.h"
#include "support/TempDataDir.h"

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace props::test {

using Bravik::FightSystem::Character;
using Bravik::FightSystem::CharacterData;
using Bravik::FightSystem::TeamSettings;
using Bravik::FightSystem::TeamSettingsReference;
using eng::test::StatBlock;

// These are layer numbers. Fields that take a mask need 1 << number, so terrain is 1 << 8 = 256,
// while Set and SetLayer take the number itself. Test templates write kInteractable as a plain 9,
// so a change here must be made there too.
constexpr int kTerrain = 8;
constexpr int kInteractable = 9;
constexpr int kHero = 16;
constexpr int kEnemy = 17;

class PropsTest : public eng::test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine().SetClock(&clock);  // one physics step per frame
    static bool registered = false;
    if (!registered) {
      eng::RegisterPhysicsTypes();
      eng::RegisterAnimationTypes();
      eng::RegisterRenderTypes();
      RegisterCoreTypes();
      RegisterProgressionTypes();
      RegisterFightTypes();
      RegisterDungeonPropTypes();
      registered = true;
    }
    ASSERT_TRUE(_dir.MakeCurrent());
    _setup._terrainLayer = 1 << kTerrain;
    _setup._gravityMultiplier = 1;
    _setup._interactableLayer.Set(kInteractable);
    _setup._interactableInteractiongRange = 2;
    heroes._selfLayer.Set(kHero);
    heroes._targetsLayer = 1 << kEnemy;
    enemies._selfLayer.Set(kEnemy);
    enemies._targetsLayer = 1 << kHero;
    _setup._teams = {eng::AssetRef<TeamSettings>(&enemies), eng::AssetRef<TeamSettings>(&heroes)};
    _setup._playerTeam = TeamSettingsReference(1);
    manager = &scene().CreateObject("GameManager").AddComponent<GameManager>();
    manager->_setup = eng::AssetRef<GameSetup>(&_setup);
    engine().AddSystem(&physics);

    data._stats = StatBlock{.health = 100, .shieldRecoveryDelay = 1, .shieldRecoverySpeed = 1, .forwardSpeed = 1,
                            .rotationSpeed = 10, .movementDrag = 1, .groundRecoveryTime = 1, .damage = 1};
    data._defaultTeam = TeamSettingsReference(0);
    data._invincibilityTime = 0;

    eng::SceneObject& floor = scene().CreateObject("Floor");
    floor.SetLayer(kTerrain);
    floor.GetTransform().SetPosition({0, -0.5f, 0});
    floor.AddComponent<eng::BoxCollider>().SetSize({100, 1, 100});
  }

  void TearDown() override {
    engine().RemoveSystem(&physics);
    EngineTest::TearDown();
    GameManager::ForgetPlayerData();
  }

  // A character standing at `at`, on the enemies' team unless `hero`, which also makes it the player.
  Character& MakeCharacter(const eng::Vec3& at, bool hero = false) {
    Character& c =
        eng::test::MakeFighter(scene(), data, {.name = hero ? "Hero" : "Enemy", .at = at, .layer = hero ? kHero : kEnemy});
    c.Owner().SetActive(true);
    if (hero) {
      c.SetTeam(1);
      manager->SetPlayer(&c, &c.GetTransform(), nullptr);
    }
    Frames(1);
    return c;
  }

  // Runs whole frames of one physics step each.
  void Steps(int n) { Frames(n); }

  GameManager* manager = nullptr;
  GameSetup _setup;
  TeamSettings heroes, enemies;
  CharacterData data;
  eng::PhysicsSystem physics;
  eng::SimulatedClock clock{0.02};
  eng::test::TempDataDir _dir{"kf-props"};
};

}  // namespace props::test
