// The props' costs with the shipped templates: cutting one breakable into its pieces (done once
// per prop when a level is built, so a room of props must fit in a level build), and one physics
// step plus one frame of the managed loop with many switched-on traps (a hit cast each) and
// hovering pickables in a room.
#include "core/CoreTypes.h"
#include "core/GameManager.h"
#include "core/GameSetup.h"
#include "dungeon/props/BreakableObject.h"
#include "dungeon/props/DungeonPropTypes.h"
#include "dungeon/props/PickableItem.h"
#include "dungeon/props/Trap.h"
#include "engine/animation/AnimationTypes.h"
#include "engine/assets/Asset.h"
#include "engine/assets/Template.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/render/RenderTypes.h"
#include "fight/FightTypes.h"
#include "progression/ProgressionTypes.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

namespace {

void Init() {
  static bool done = [] {
    eng::Log::SetSink([](eng::LogLevel, std::string_view) {});
    eng::Assets::SetRoot(KF_SOURCE_DIR "/content");
    eng::RegisterPhysicsTypes();
    eng::RegisterRenderTypes();
    eng::RegisterAnimationTypes();
    RegisterCoreTypes();
    RegisterProgressionTypes();
    RegisterFightTypes();
    RegisterDungeonPropTypes();
    return true;
  }();
  (void)done;
}

const eng::Template& Load(const char* path) {
  const eng::Template* t = eng::Assets::LoadTemplate(path);
  if (!t) std::abort();
  return *t;
}

// Cutting one prop 3 levels deep (up to 8 pieces), the work of one breakable at level build.
void BM_PrepareBreakable(benchmark::State& state) {
  Init();
  eng::Engine::Instance().Reset();
  eng::Random::Seed(1);
  const eng::Template& crate = Load(state.range(0) == 0 ? "templates/props/crate.json" : "templates/props/barrel.json");
  BreakableObject* prop = eng::Instantiate(crate).GetComponent<BreakableObject>();
  for (auto _ : state) {
    prop->PrepareShatteredMesh();
    benchmark::DoNotOptimize(prop->ShatterPieces().size());
  }
  state.SetLabel(state.range(0) == 0 ? "crate (box)" : "barrel (cylinder)");
  eng::Engine::Instance().Reset();
}
BENCHMARK(BM_PrepareBreakable)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// One frame (one physics step) of a room with N spike traps on (a hit cast each) and N pickables
// hovering, nothing else in the scene.
void BM_TrapsAndPickablesStep(benchmark::State& state) {
  Init();
  eng::Engine::Instance().Reset();
  eng::Random::Seed(1);
  const int n = static_cast<int>(state.range(0));
  eng::Scene& scene = eng::Engine::Instance().ActiveScene();
  GameManager& manager = scene.CreateObject("GameManager").AddComponent<GameManager>();
  manager._setup = eng::AssetRef<GameSetup>(eng::Assets::Load<GameSetup>("setup.json"));
  const eng::Template& spikes = Load("templates/props/spikes.json");
  const eng::Template& ruby = Load("templates/props/ruby_pickable.json");
  const InventoryItem* item = eng::Assets::Load<InventoryItem>("loot/items/ruby.json");
  for (int i = 0; i < n; ++i) {
    const float x = static_cast<float>(i % 10) * 2.f - 10.f;
    const float z = static_cast<float>(i / 10) * 2.f - 10.f;
    eng::Instantiate(spikes, eng::Vec3(x, 0, z), eng::Quat(1, 0, 0, 0)).GetComponent<Trap>()->Switch(true);
    eng::Instantiate(ruby, eng::Vec3(x + 1, 0.3f, z + 1), eng::Quat(1, 0, 0, 0))
        .GetComponent<PickableItem>()
        ->SetItem(item);
  }
  eng::SimulatedClock clock(0.02);  // one physics step per frame
  eng::Engine::Instance().SetClock(&clock);
  for (int i = 0; i < 30; ++i) eng::Engine::Instance().RunFrame();  // the delays run out
  int on = 0;
  std::vector<Trap*> traps;
  eng::Engine::Instance().FindObjectsOfType(traps);
  for (Trap* t : traps) on += t->IsOn();
  if (on != n) std::abort();
  for (auto _ : state) eng::Engine::Instance().RunFrame();
  state.SetItemsProcessed(state.iterations() * n);
  eng::Engine::Instance().Reset();
}
BENCHMARK(BM_TrapsAndPickablesStep)->Arg(10)->Arg(50)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
