// Frame cost of the shipped horde scene with N enemies, every system the headless game runs
// included (null renderer, null audio, offline services). The content is copied to a temporary
// folder with the horde rewritten to N enemies in four groups that spawn at once; the scene then
// plays 5 s untimed (spawning, the first fights) before the timed frames. Counters: heap
// allocations per frame (operator new; Bullet and Recast allocate through malloc and are not
// counted) and the colliders in the world at the end.
#include "GameSystems.h"
#include "GameTypes.h"

#include "engine/assets/Asset.h"
#include "engine/assets/ContentScenes.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/Layers.h"
#include "engine/physics/Physics.h"
#include "engine/render/NullRenderer.h"
#include "engine/storage/DataDirectory.h"

#include "../support/AllocationCounter.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr int kWarmFrames = 300;

// A copy of the shipped content whose test horde has `enemies` enemies.
fs::path HordeContent(int enemies) {
  const fs::path root = fs::temp_directory_path() / ("kf-bench-horde-" + std::to_string(enemies));
  fs::remove_all(root);
  fs::copy(KF_SOURCE_DIR "/content", root, fs::copy_options::recursive);
  const char* kinds[] = {"goblin", "goblin", "hound", "hound"};
  std::string groups;
  for (int g = 0; g < 4; ++g) {
    const int amount = enemies / 4 + (g < enemies % 4 ? 1 : 0);
    if (!groups.empty()) groups += ",\n";
    groups += R"({"_character": "characters/)" + std::string(kinds[g]) + R"(.json", "_amount": )" +
              std::to_string(amount) + R"(, "_startDelay": 0, "_spawnRate": 0.05})";
  }
  std::ofstream(root / "horde/goblin_rush.json")
      << R"({"type": "HordeData", "_speedMultiplier": 1, "_characters": [)" << groups << "]}\n";
  return root;
}

void BM_HordeFrame(benchmark::State& state) {
  const int enemies = static_cast<int>(state.range(0));
  const fs::path content = HordeContent(enemies);
  const fs::path data = fs::temp_directory_path() / "kf-bench-horde-data";
  fs::remove_all(data);
  eng::Assets::SetRoot(content.string());
  eng::Assets::Clear();  // the horde of an earlier run is cached under the same name
  keepfall::RegisterGameTypes();
  eng::DataDirectory::SetCurrent(data);
  eng::Engine& engine = eng::Engine::Instance();
  engine.Reset();
  eng::Random::Seed(1);
  eng::SimulatedClock clock(1.0 / 60.0);
  engine.SetClock(&clock);
  eng::NullRenderer renderer(540, 960);
  eng::Renderer::SetCurrent(&renderer);
  {
    eng::InputSystem input;
    engine.AddSystem(&input);
    eng::Layers::Load();
    OnlineOptions onlineOptions;
    onlineOptions.offline = true;
    keepfall::GameSystems systems(true, onlineOptions);
    eng::ContentScenes scenes;
    engine.SetSceneLoader(&scenes);
    if (!scenes.LoadIndex() || !engine.LoadSceneNow("horde")) {
      state.SkipWithError("the horde scene did not load");
    } else {
      for (int i = 0; i < kWarmFrames; ++i) engine.RunFrame();
      const size_t before = bench::Allocations();
      for (auto _ : state) engine.RunFrame();
      state.counters["allocs/frame"] =
          benchmark::Counter(double(bench::Allocations() - before) / double(state.iterations()));
      state.counters["colliders"] = eng::Physics::ColliderCount();
    }
    engine.Shutdown();
    engine.Reset();
    engine.SetSceneLoader(nullptr);
  }
  eng::Renderer::SetCurrent(nullptr);
  fs::remove_all(content);
  fs::remove_all(data);
}
BENCHMARK(BM_HordeFrame)->Arg(100)->Arg(200)->Iterations(600)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
