// The AI's cost per physics step: 50 enemies chasing and attacking a hero over a baked arena with
// pillars. The think routines alone (every controller's step, bodies held still) at the shipped
// think rate and deciding on every step, and the whole frame (bodies, agents and physics
// included) for scale. items_per_second counts agent steps.
#include "control/AiController.h"
#include "core/GameManager.h"
#include "core/GameSetup.h"
#include "engine/animation/AnimationClip.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshSurface.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/RigidBody.h"
#include "engine/storage/DataDirectory.h"
#include "fight/Character.h"
#include "fight/Move.h"
#include "fight/records/TeamSettings.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

namespace {

using Bravik::FightSystem::Character;
using Bravik::FightSystem::CharacterData;
using Bravik::FightSystem::CharacterStats;
using Bravik::FightSystem::TeamSettings;
using Bravik::FightSystem::TeamSettingsReference;
using FightMove = Bravik::FightSystem::Move;

constexpr int kTerrain = 9;
constexpr int kObstacle = 10;

struct Arena {
  explicit Arena(int agents, float thinkRate = 0.5f) {
    eng::Engine& engine = eng::Engine::Instance();
    engine.Reset();
    eng::Random::Seed(3);
    eng::NavMesh::Clear();
    dir = std::filesystem::temp_directory_path() / "kf-ai-bench";
    eng::DataDirectory::SetCurrent(dir);
    eng::Scene& scene = engine.ActiveScene();
    manager = &scene.CreateObject("GameManager").AddComponent<GameManager>();
    manager->_setup = eng::AssetRef<GameSetup>(&setup);
    engine.AddSystem(&physics);
    engine.AddSystem(&navigation);
    setup._terrainLayer = 1 << kTerrain;
    setup._obstacleLayer = 1 << kObstacle;
    setup._gravityMultiplier = 1;
    setup._maximumGravity = 20;
    heroes._selfLayer.Set(16);
    heroes._targetsLayer = 1 << 17;
    enemies._selfLayer.Set(17);
    enemies._targetsLayer = 1 << 16;
    setup._teams = {eng::AssetRef<TeamSettings>(&enemies), eng::AssetRef<TeamSettings>(&heroes)};
    setup._playerTeam = TeamSettingsReference(1);
    clip = eng::AnimationClip::Parse(R"({"length": 0.5})", "bench-clip");
    for (auto* m : {&jab, &lunge}) {
      m->_animation = eng::AssetRef<eng::AnimationClip>(clip.get());
    }
    jab._id = "jab";
    jab._idealDistance = 2;
    lunge._id = "lunge";
    lunge._idealDistance = 6;
    data._attack1 = eng::AssetRef<FightMove>(&jab);
    data._attack2 = eng::AssetRef<FightMove>(&lunge);
    data._stats = CharacterStats(100, 0, 1, 1, 4, 10, 1, 1, 1);
    data._defaultTeam = TeamSettingsReference(0);
    heroData = data;
    heroData._defaultTeam = TeamSettingsReference(1);
    ai._thinkRate = thinkRate;
    ai._attackRate = 1;
    ai._attackDistance = 4;
    ai._fallback = true;
    ai._fallbackFactor = 0.3f;
    ai._comboEfficiency = 0.5f;

    eng::SceneObject& level = scene.CreateObject("Level");
    level.AddComponent<eng::NavMeshSurface>();
    auto box = [&](const eng::Vec3& top, const eng::Vec3& size, int layer) {
      eng::SceneObject& o = scene.CreateObject("Block", &level.GetTransform());
      o.SetLayer(layer);
      o.GetTransform().SetPosition(top - eng::Vec3(0, size.y / 2, 0));
      o.AddComponent<eng::BoxCollider>().SetSize(size);
    };
    box({0, 0, 0}, {60, 1, 60}, kTerrain);
    for (int x = -2; x <= 2; ++x)
      for (int z = -2; z <= 2; ++z)
        if (x || z) box({x * 9.0f, 2, z * 9.0f}, {1.5f, 2, 1.5f}, kObstacle);
    level.GetComponent<eng::NavMeshSurface>()->BuildNavMesh();
    eng::NavMesh::RunPendingBake();

    hero = &Make("Hero", {0, 0, 0}, heroData, false);
    manager->SetPlayer(hero, &hero->GetTransform(), nullptr);
    for (int i = 0; i < agents; ++i) {
      const float angle = 6.2831853f * static_cast<float>(i) / static_cast<float>(agents);
      const float radius = 8.0f + static_cast<float>(i % 5) * 4.0f;
      Character& c = Make("Enemy", {std::cos(angle) * radius, 0, std::sin(angle) * radius}, data, true);
      controllers.push_back(c.GetComponent<AiController>());
      // Moves end at once so that enemies keep deciding (the move itself is not measured here).
      c.OnAttack.Subscribe([&c](const FightMove*) { c.CancelMove(); });
    }
    for (int i = 0; i < 30; ++i) engine.RunFrame();  // all started and on their way
  }
  ~Arena() {
    eng::Engine::Instance().Reset();
    eng::NavMesh::Clear();
    GameManager::ForgetPlayerData();
    std::filesystem::remove_all(dir);
  }

  Character& Make(const char* name, const eng::Vec3& at, CharacterData& d, bool withAi) {
    eng::SceneObject& o = eng::Engine::Instance().ActiveScene().CreateObject(name);
    o.SetActive(false);
    o.GetTransform().SetPosition(at);
    auto& capsule = o.AddComponent<eng::CapsuleCollider>();
    capsule.SetCenter({0, 1, 0});
    capsule.SetRadius(0.5f);
    capsule.SetHeight(2);
    auto& body = o.AddComponent<eng::RigidBody>();
    body.SetKinematic(true);
    body.SetUseGravity(false);
    auto& character = o.AddComponent<Character>();
    character._data = eng::AssetRef<CharacterData>(&d);
    if (withAi) o.AddComponent<AiController>()._defaultAiData = eng::AssetRef<AiControllerData>(&ai);
    o.SetActive(true);
    return character;
  }

  std::filesystem::path dir;
  GameManager* manager = nullptr;
  GameSetup setup;
  eng::PhysicsSystem physics;
  eng::NavigationSystem navigation;
  TeamSettings heroes, enemies;
  std::unique_ptr<eng::AnimationClip> clip;
  FightMove jab, lunge;
  CharacterData data, heroData;
  AiControllerData ai;
  Character* hero = nullptr;
  std::vector<AiController*> controllers;
};

// One physics step of every controller's routines (decisions, scans, attack, path following).
void BM_AiThinkStep(benchmark::State& state) {
  Arena arena(static_cast<int>(state.range(0)));
  for (auto _ : state)
    for (AiController* c : arena.controllers) c->ManagedFixedUpdate();
  state.SetItemsProcessed(state.iterations() * state.range(0));  // agent steps per second
}
BENCHMARK(BM_AiThinkStep)->Arg(50)->Unit(benchmark::kMicrosecond);

// The worst case: every controller decides on every step (think rate 0), each decision measuring
// its distance, choosing moves and, when chasing, asking the mesh for a path.
void BM_AiDecideEveryStep(benchmark::State& state) {
  Arena arena(static_cast<int>(state.range(0)), 0);
  for (auto _ : state)
    for (AiController* c : arena.controllers) c->ManagedFixedUpdate();
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_AiDecideEveryStep)->Arg(50)->Unit(benchmark::kMicrosecond);

// A whole frame of the arena: bodies, agents, physics and the AI together.
void BM_AiArenaFrame(benchmark::State& state) {
  Arena arena(static_cast<int>(state.range(0)));
  for (auto _ : state) eng::Engine::Instance().RunFrame();
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AiArenaFrame)->Arg(50)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
