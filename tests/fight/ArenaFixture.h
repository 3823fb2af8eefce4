// A flat arena for move-execution tests: a floor, a physics system, two teams (heroes on layer
// 16 aiming at 17, enemies on 17 aiming at 16), one kind of fighter and helpers to author moves.
// Characters are stepped one at a time (Step) so that a test sees exactly what one physics step
// of one character did.
#pragma once

#include "FightTestSupport.h"

#include "engine/animation/AnimationClip.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsSystem.h"
#include "fight/Character.h"
#include "fight/Health.h"
#include "fight/Move.h"
#include "fight/records/DeathTypes.h"
#include "fight/records/TeamSettings.h"
#include "support/Fighter.h"
#include "support/StatBlock.h"

#include <deque>
#include <memory>
#include <string>

namespace Bravik::FightSystem::test {

using eng::test::StatBlock;

class ArenaTest : public FightTest {
 protected:
  static constexpr int kTerrain = 8;
  static constexpr int kObstacle = 10;
  static constexpr int kHeroes = 16;
  static constexpr int kEnemies = 17;

  void SetUp() override {
    FightTest::SetUp();
    engine().AddSystem(&physics);
    _setup._terrainLayer = 1 << kTerrain;
    _setup._obstacleLayer = 1 << kObstacle;
    _setup._projectilesObstacle = 1 << kObstacle;
    _setup._gravityMultiplier = 1;
    _setup._maximumGravity = -30;
    _setup._globalDrag = 1;
    heroes._selfLayer.Set(kHeroes);
    heroes._targetsLayer = 1 << kEnemies;
    enemies._selfLayer.Set(kEnemies);
    enemies._targetsLayer = 1 << kHeroes;
    _setup._teams = {eng::AssetRef<TeamSettings>(&heroes), eng::AssetRef<TeamSettings>(&enemies)};
    death._name = "Death";
    _setup._deathTypes = {eng::AssetRef<DeathTypes>(&death)};
    idle = Clip(1);
    for (AnimationSetting* s : {&data._idleAnimation, &data._walkAnimation, &data._hurtAnimation, &data._knockbackAnimation,
                                &data._knockupAnimation, &data._fallAnimation, &data._downAnimation, &data._standAnimation})
      s->_animation = eng::AssetRef<eng::AnimationClip>(idle);
    data._stats = StatBlock{.health = 100, .shieldRecoveryDelay = 1, .shieldRecoverySpeed = 1, .forwardSpeed = 5,
                            .rotationSpeed = 10, .movementDrag = 1, .groundRecoveryTime = 1, .damage = 1};
    Box("Floor", kTerrain, {0, -0.5f, 0}, {100, 1, 100});
  }

  eng::AnimationClip* Clip(float length) {
    _clips.push_back(eng::AnimationClip::Parse(R"({"length": )" + std::to_string(length) + "}", "test-clip"));
    return _clips.back().get();
  }

  // A move of `length` seconds with one sphere hit window cast from the body centre.
  Move& NewMove(const std::string& id, float length) {
    Move& m = _moves.emplace_back();
    m._id = id;
    m._animation = eng::AssetRef<eng::AnimationClip>(Clip(length));
    return m;
  }
  static HitFrameData Window(float start, float end, float damage = 10, float radius = 2) {
    HitFrameData w;
    w._start = start;
    w._end = end;
    w._hitData._castFromCenter = true;
    w._hitData._damage = damage;
    w._hitData._radius = radius;
    return w;
  }

  eng::SceneObject& Box(const std::string& name, int layer, const eng::Vec3& centre, const eng::Vec3& size) {
    eng::SceneObject& o = scene().CreateObject(name);
    o.SetLayer(layer);
    o.GetTransform().SetPosition(centre);
    o.AddComponent<eng::BoxCollider>().SetSize(size);
    return o;
  }

  // A fighter of `kind` (the shared data by default) standing at `at`, facing +z, on `team`.
  Character& Make(const eng::Vec3& at, int team, const CharacterData* kind = nullptr, const std::string& name = "Fighter") {
    Character& c = eng::test::MakeFighter(scene(), kind ? *kind : data, {.name = name, .at = at, .model = true});
    c._collisionSettings._top = 1.5f;
    c._collisionSettings._bottom = 0.5f;
    c._collisionSettings._radius = 0.5f;
    c._collisionSettings._stepHeight = 0.3f;
    c.Owner().SetActive(true);
    Frames(1);
    c.SetTeam(team);
    c._grounded = true;
    return c;
  }

  // One physics step of one character at the fixed 0.02 s.
  static void Step(Character& c, int steps = 1) {
    for (int i = 0; i < steps; ++i) c.ManagedFixedUpdate();
  }
  static float HealthOf(Character& c) { return c.GetHealth().CurrentHealth(); }

  eng::PhysicsSystem physics;
  CharacterData data;
  TeamSettings heroes, enemies;
  DeathTypes death;
  eng::AnimationClip* idle = nullptr;
  std::deque<Move> _moves;
  std::deque<std::unique_ptr<eng::AnimationClip>> _clips;
};

}  // namespace Bravik::FightSystem::test
