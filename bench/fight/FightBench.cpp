// Cost of fighting per live character: N characters (half heroes, half enemies, packed in a
// ring so every swing finds targets) keep attacking with a move that has a melee hit window, a
// ray projectile and a sound, and the game manager runs its physics step and frame for all of
// them. Reported per managed step and per character.
#include "core/GameManager.h"
#include "core/GameSetup.h"
#include "engine/animation/AnimationClip.h"
#include "engine/animation/ClipPlayer.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/RigidBody.h"
#include "engine/storage/DataDirectory.h"
#include "fight/Character.h"
#include "fight/Move.h"
#include "fight/records/DeathTypes.h"
#include "fight/records/TeamSettings.h"

#include "../support/AllocationCounter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Bravik::FightSystem;

// Builds a ring of fighters on a floor and drives their combat by hand, counting the hits. The
// Arena owns the physics system, the settings, the move and the clips, while the scene objects
// refer to them by pointer. Its constructor fills those records, creates the manager and fighters,
// runs one engine frame, then assigns teams and subscribes to damage. Step starts attacks and
// calls the manager's three phases directly rather than running a whole engine frame. BM_FightStep
// warms an Arena up, then reports the hits, allocations and time of the measured steps.
class Arena {
 public:
  explicit Arena(int count) {
    eng::Engine::Instance().Reset();
    eng::Random::Seed(1);
    eng::DataDirectory::SetCurrent(std::filesystem::temp_directory_path() / "kf-bench-fight");
    eng::Engine::Instance().AddSystem(&_physics);
    // Layer masks are single bits: 1 << 8 matches the floor, which is put on layer 8 below.
    // Nothing in this scene is put on layer 10, so the two obstacle masks name an unused layer.
    _setup._terrainLayer = 1 << 8;
    _setup._obstacleLayer = 1 << 10;
    _setup._projectilesObstacle = 1 << 10;
    _setup._gravityMultiplier = 1;
    _setup._maximumGravity = -30;
    _setup._globalDrag = 1;
    _setup._inputLeniency = 0.3f;
    _heroes._selfLayer.Set(16);
    // Each team targets the layer the other one occupies: heroes sit on 16 and look for 17,
    // enemies the reverse.
    _heroes._targetsLayer = 1 << 17;
    _enemies._selfLayer.Set(17);
    _enemies._targetsLayer = 1 << 16;
    // The order matters: SetTeam below passes i % 2, so index 0 is heroes and index 1 is enemies.
    _setup._teams = {eng::AssetRef<TeamSettings>(&_heroes), eng::AssetRef<TeamSettings>(&_enemies)};
    _death._name = "Death";
    _setup._deathTypes = {eng::AssetRef<DeathTypes>(&_death)};

    // At 0.6 long, the clip contains both the hit window (0.1 to 0.3) and the projectile cast at
    // 0.2.
    _clip = eng::AnimationClip::Parse(R"({"length": 0.6})", "bench-clip");
    _idle = eng::AnimationClip::Parse(R"({"length": 1})", "bench-idle");
    _move._id = "swing";
    _move._animation = eng::AssetRef<eng::AnimationClip>(_clip.get());
    HitFrameData window;
    window._start = 0.1f;
    window._end = 0.3f;
    window._hitData._castFromCenter = true;
    window._hitData._radius = 1.5f;
    window._hitData._damage = 1;
    window._hitData._stunTime = 0.1f;
    // No push: the ring stays packed, so every swing keeps finding its neighbours.
    window._hitsFrequency = 0.1f;
    window._hitsPerTarget = 0;
    // The braces copy the window, so every field must be set before this line.
    _move._frames = {window};
    ProjectileFrameData shot;
    shot._castTime = 0.2f;
    shot._offset = {0, 1, 0.6f};
    shot._projectile._speed = 12;
    // At speed 12 for 0.5, a shot covers about 6 units.
    shot._projectile._lifeTime = 0.5f;
    shot._hitFrames._hitData._castType = HitData::castType::Ray;
    shot._hitFrames._hitData._damage = 1;
    _move._projectiles = {shot};
    _data._attack1 = eng::AssetRef<Move>(&_move);
    _data._idleAnimation._animation = eng::AssetRef<eng::AnimationClip>(_idle.get());
    _data._hurtAnimation._animation = eng::AssetRef<eng::AnimationClip>(_idle.get());
    _data._stats = CharacterStats(1e9f, 0, 1, 1, 4, 10, 4, 1, 1);
    _data._stunResistant = true;  // hits never cancel a swing: every window runs in full

    eng::Scene& scene = eng::Engine::Instance().ActiveScene();
    _manager = &scene.CreateObject("GameManager").AddComponent<GameManager>();
    _manager->_setup = eng::AssetRef<GameSetup>(&_setup);
    eng::SceneObject& floor = scene.CreateObject("Floor");
    floor.SetLayer(8);
    // A box 1 high centred at -0.5 has its top at y = 0, where the fighters stand.
    floor.GetTransform().SetPosition({0, -0.5f, 0});
    floor.AddComponent<eng::BoxCollider>().SetSize({200, 1, 200});

    // A ring about 1.2 units between neighbours, alternating teams, everyone facing the centre.
    const float radius = std::max(1.5f, 1.2f * static_cast<float>(count) / 6.2832f);
    // Ten fighters give a radius of about 1.91 and fifty about 9.55. Below eight the minimum of
    // 1.5 applies, so a position is never the zero vector, which could not be normalized for the
    // facing.
    for (int i = 0; i < count; ++i) {
      const float angle = 6.2832f * static_cast<float>(i) / static_cast<float>(count);
      const eng::Vec3 at(std::cos(angle) * radius, 0, std::sin(angle) * radius);
      eng::SceneObject& o = scene.CreateObject("Fighter" + std::to_string(i));
      // Kept inactive until its components, data and collision settings are in place, so that
      // Character is not activated half configured.
      o.SetActive(false);
      o.GetTransform().SetPosition(at);
      o.GetTransform().SetRotation(eng::Math::LookRotation(glm::normalize(-at)));
      eng::CapsuleCollider& capsule = o.AddComponent<eng::CapsuleCollider>();
      capsule.SetCenter({0, 1, 0});
      capsule.SetRadius(0.4f);
      capsule.SetHeight(2);
      eng::RigidBody& body = o.AddComponent<eng::RigidBody>();
      // Kinematic and without gravity, so the physics simulation itself neither drops the fighters
      // nor pushes the packed ring apart.
      body.SetKinematic(true);
      body.SetUseGravity(false);
      scene.CreateObject("Model", &o.GetTransform()).AddComponent<eng::ClipPlayer>();
      Character& c = o.AddComponent<Character>();
      c._data = eng::AssetRef<CharacterData>(&_data);
      c._collisionSettings._top = 1.5f;
      c._collisionSettings._bottom = 0.5f;
      c._collisionSettings._radius = 0.4f;
      c._collisionSettings._stepHeight = 0.3f;
      o.SetActive(true);
      _fighters.push_back(&c);
    }
    // One full frame runs with the fighters active before teams and damage handlers are set.
    eng::Engine::Instance().RunFrame();
    for (size_t i = 0; i < _fighters.size(); ++i) {
      _fighters[i]->SetTeam(static_cast<int32_t>(i % 2));
      // The handler captures this, so the Arena must stay at one address while the fighters live.
      _fighters[i]->OnDamage.Subscribe([this](Character*, const HitData&) { ++_hits; });
    }
  }
  ~Arena() {
    // Runs before the members are destroyed, so the scene goes away while the physics system,
    // records and clips it points to are still valid.
    eng::Engine::Instance().Reset();
    GameManager::ForgetPlayerData();
  }

  // One physics step and one frame of the managed loop, everyone swinging again when free.
  void Step() {
    // A fighter in the middle of a move is left alone, so swings run on instead of being requested
    // again at every step.
    for (Character* c : _fighters)
      if (!c->MoveExecuting()) c->Attack(inputType::AttackA);
    _manager->ManagedFixedUpdate();
    _manager->ManagedUpdate();
    _manager->ManagedLateUpdate();
  }
  // Hits landed so far.
  size_t Hits() const { return _hits; }

 private:
  eng::PhysicsSystem _physics;
  GameSetup _setup;
  TeamSettings _heroes, _enemies;
  DeathTypes _death;
  std::unique_ptr<eng::AnimationClip> _clip, _idle;
  Move _move;
  CharacterData _data;
  GameManager* _manager = nullptr;
  std::vector<Character*> _fighters;
  size_t _hits = 0;
};

void BM_FightStep(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  Arena arena(count);
  // The baselines below are read after these steps, so warm-up hits and allocations are subtracted
  // from the results.
  for (int i = 0; i < 60; ++i) arena.Step();  // warm: pools, records and projectiles in flight
  const size_t before = arena.Hits();
  const size_t allocations = bench::Allocations();
  for (auto _ : state) arena.Step();
  state.counters["allocs_per_step"] = static_cast<double>(bench::Allocations() - allocations) /
                                      static_cast<double>(std::max<int64_t>(1, state.iterations()));
  state.counters["characters"] = count;
  state.counters["hits_per_step"] =
      static_cast<double>(arena.Hits() - before) / static_cast<double>(std::max<int64_t>(1, state.iterations()));
  // A rate divides the count by elapsed time and kInvert flips it, giving time per character per
  // step. For example, 1000 steps of 50 characters in 0.1 seconds report 2 microseconds.
  state.counters["per_character"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * count, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
// A single fighter is on team 0 with no opponent, so that run shows the cost without targets. Ten
// and fifty split evenly between the teams.
BENCHMARK(BM_FightStep)->Arg(1)->Arg(10)->Arg(50)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
