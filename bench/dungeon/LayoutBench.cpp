// Dungeon layout generation with the shipped catalogue and play settings: one attempt, one
// accepted level (as many attempts as it takes), medians and tails over 2000 seeds, and the
// worst cases of a full 500-attempt run: ending in the fallback (maxDimensions too small for any
// layout) and ending with no level (a quota that cannot be met); and a level built with its
// navigation bake. Generation runs inside one frame, so a full run must stay under 16 ms.
#include "GameTypes.h"
#include "dungeon/LayoutDump.h"
#include "dungeon/LevelPrefabSticher.h"
#include "engine/assets/Asset.h"
#include "engine/assets/Template.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/navigation/NavMesh.h"
#include "fight/Character.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using LevelGeneration::LevelPrefabSticher;

LevelPrefabSticher& Generator() {
  static LevelPrefabSticher* g = [] {
    // The generator logs a line per level; keep them off the results.
    eng::Log::SetSink([](eng::LogLevel, std::string_view) {});
    eng::Assets::SetRoot(KF_SOURCE_DIR "/content");
    keepfall::RegisterGameTypes();  // rooms, enemy kinds, effects and minimap images
    const eng::Template* t = eng::Assets::LoadTemplate(LevelGeneration::kPlayGeneratorTemplate);
    if (!t) std::abort();
    auto* generator = eng::Instantiate(*t).GetComponent<LevelPrefabSticher>();
    if (!generator) std::abort();
    generator->layoutOnly = true;  // the layout alone is measured here; nothing is placed
    if (!generator->Prepare()) std::abort();
    return generator;
  }();
  return *g;
}

// Restores the shipped settings after a benchmark changed them.
struct Settings {
  eng::Vec2 maxDimensions;
  std::vector<LevelPrefabSticher::SpecialRoom> specialRooms;
  explicit Settings(LevelPrefabSticher& g) : maxDimensions(g.maxDimensions), specialRooms(g.specialRooms), _g(g) {}
  ~Settings() {
    _g.maxDimensions = maxDimensions;
    _g.specialRooms = specialRooms;
    _g.Prepare();
  }

 private:
  LevelPrefabSticher& _g;
};

void BM_Attempt(benchmark::State& state) {
  LevelPrefabSticher& g = Generator();
  uint32_t seed = 1;
  int accepted = 0, attempts = 0;
  for (auto _ : state) {
    g.dungeonLevel = 1 + static_cast<int>(seed % 10);
    eng::Random::Seed(seed++);
    accepted += g.GenerateLevelTree() == LevelPrefabSticher::kAccepted;
    ++attempts;
  }
  state.counters["accepted_share"] = static_cast<double>(accepted) / std::max(1, attempts);
}
BENCHMARK(BM_Attempt)->Unit(benchmark::kMicrosecond);

void BM_AcceptedLevel(benchmark::State& state) {
  LevelPrefabSticher& g = Generator();
  uint32_t seed = 1;
  long attempts = 0, levels = 0, fallbacks = 0;
  std::array<long, 11> codes{};
  for (auto _ : state) {
    g.dungeonLevel = 1 + static_cast<int>(seed % 10);
    eng::Random::Seed(seed++);
    g.LevelGenWithIteration(500);
    attempts += g.LastAttempts();
    fallbacks += g.LastOutcome() == LevelPrefabSticher::GenerationOutcome::fallback;
    for (size_t c = 0; c < codes.size(); ++c) codes[c] += g.LastResultCounts()[c];
    ++levels;
  }
  state.counters["attempts_per_level"] = static_cast<double>(attempts) / std::max(1L, levels);
  state.counters["fallback_share"] = static_cast<double>(fallbacks) / std::max(1L, levels);
  // Why attempts fail, per level: quota (1), no room fits (2), no branch parent (3), corridor (4), size (10).
  for (const int c : {1, 2, 3, 4, 10})
    state.counters["code" + std::to_string(c) + "_per_level"] = static_cast<double>(codes[c]) / std::max(1L, levels);
}
BENCHMARK(BM_AcceptedLevel)->Unit(benchmark::kMicrosecond);

double Percentile(std::vector<double> v, double q) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[static_cast<size_t>(q * static_cast<double>(v.size() - 1))];
}

// Seeds 1..2000 (levels 1..10) one by one: the median, 99th percentile and slowest level, and
// the median single attempt.
void BM_LevelsOf2000Seeds(benchmark::State& state) {
  LevelPrefabSticher& g = Generator();
  using Clock = std::chrono::steady_clock;
  for (auto _ : state) {
    std::vector<double> levels, attempts;
    levels.reserve(2000);
    attempts.reserve(30000);
    int slowestAttempts = 0;
    for (uint32_t seed = 1; seed <= 2000; ++seed) {
      g.dungeonLevel = 1 + static_cast<int>(seed % 10);
      eng::Random::Seed(seed);
      const auto t0 = Clock::now();
      g.LevelGenWithIteration(500);
      levels.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
      if (levels.back() >= *std::max_element(levels.begin(), levels.end())) slowestAttempts = g.LastAttempts();
      eng::Random::Seed(seed);
      const auto t1 = Clock::now();
      g.GenerateLevelTree();
      attempts.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t1).count());
    }
    state.counters["level_median_us"] = Percentile(levels, 0.5);
    state.counters["level_p99_us"] = Percentile(levels, 0.99);
    state.counters["level_max_us"] = Percentile(levels, 1.0);
    state.counters["level_max_attempts"] = slowestAttempts;
    state.counters["attempt_median_us"] = Percentile(attempts, 0.5);
  }
}
BENCHMARK(BM_LevelsOf2000Seeds)->Unit(benchmark::kMillisecond)->Iterations(1);

// 500 attempts that all grow a whole layout and fail the size test: the fallback.
void BM_FullRunEndingInFallback(benchmark::State& state) {
  LevelPrefabSticher& g = Generator();
  Settings keep(g);
  g.maxDimensions = {10, 10};
  uint32_t seed = 1;
  long tooLarge = 0;
  double slowest = 0;
  for (auto _ : state) {
    g.dungeonLevel = 1 + static_cast<int>(seed % 10);
    eng::Random::Seed(seed++);
    const auto t0 = std::chrono::steady_clock::now();
    g.LevelGenWithIteration(500);
    slowest = std::max(slowest, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    if (g.LastOutcome() != LevelPrefabSticher::GenerationOutcome::fallback || g.LastAttempts() != 500) std::abort();
    tooLarge += g.LastResultCounts()[LevelPrefabSticher::kTooLarge];
  }
  state.counters["too_large_per_run"] = static_cast<double>(tooLarge) / std::max<int64_t>(1, state.iterations());
  state.counters["slowest_run_ms"] = slowest;
}
BENCHMARK(BM_FullRunEndingInFallback)->Unit(benchmark::kMillisecond);

// 500 attempts short of a quota that cannot be met: no level at all.
void BM_FullRunWithNoLevel(benchmark::State& state) {
  LevelPrefabSticher& g = Generator();
  Settings keep(g);
  for (auto& kind : g.specialRooms)
    if (kind.name == "Statue room") kind.countMinMax = {20, 20};
  g.Prepare();
  uint32_t seed = 1;
  double slowest = 0;
  for (auto _ : state) {
    g.dungeonLevel = 1 + static_cast<int>(seed % 10);
    eng::Random::Seed(seed++);
    const auto t0 = std::chrono::steady_clock::now();
    g.LevelGenWithIteration(500);
    slowest = std::max(slowest, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    if (g.LastOutcome() != LevelPrefabSticher::GenerationOutcome::failed) std::abort();
  }
  state.counters["slowest_run_ms"] = slowest;
}
BENCHMARK(BM_FullRunWithNoLevel)->Unit(benchmark::kMillisecond);

// A whole level as the play scene builds it: layout, rooms and corridors placed, the one
// navigation bake, then population (barriers, breakable props on the mesh, enemy waves); the old
// level is removed at the end of each frame. Must fit in a frame with the rest of the game.
void BM_BuiltLevelWithPopulation(benchmark::State& state) {
  LevelPrefabSticher& g = Generator();
  g.layoutOnly = false;
  uint32_t seed = 1;
  double bakeMs = 0, enemies = 0, props = 0;
  for (auto _ : state) {
    g.dungeonLevel = 1 + static_cast<int>(seed % 10);
    eng::Random::Seed(seed++);
    g.LevelGenWithIteration(500);
    if (g.LastOutcome() == LevelPrefabSticher::GenerationOutcome::failed) std::abort();
    if (eng::NavMesh::RunPendingBake() != eng::NavMeshBakeStatus::Success) std::abort();
    bakeMs += eng::NavMesh::LastBakeMilliseconds();
    state.PauseTiming();
    enemies += static_cast<double>(g._spawnedCharacters.size());
    props += static_cast<double>(g.breakableObjects.size());
    g.CleanSpawnedObjects();
    eng::Engine::Instance().RunFrame();
    state.ResumeTiming();
  }
  g.layoutOnly = true;
  const double n = std::max<double>(1, static_cast<double>(state.iterations()));
  state.counters["bake_ms"] = bakeMs / n;
  state.counters["enemies"] = enemies / n;
  state.counters["props"] = props / n;
}
BENCHMARK(BM_BuiltLevelWithPopulation)->Unit(benchmark::kMillisecond);

// Population alone on one built level: the enemy waves of every room made again (the mesh is
// baked once beforehand). Each wave's characters are template copies with their colliders.
void BM_SpawnEnemies(benchmark::State& state) {
  LevelPrefabSticher& g = Generator();
  g.layoutOnly = false;
  g.dungeonLevel = 3;
  eng::Random::Seed(7);
  g.LevelGenWithIteration(500);
  if (g.LastOutcome() == LevelPrefabSticher::GenerationOutcome::failed) std::abort();
  double enemies = 0;
  for (auto _ : state) {
    state.PauseTiming();
    for (auto& node : g.levelTree)
      if (auto* room = node.spawnedRoom.Get()) room->waves.clear();
    for (auto& c : g._spawnedCharacters)
      if (auto* ch = c.Get()) eng::Engine::Instance().Destroy(ch->Owner());
    g._spawnedCharacters.clear();
    eng::Engine::Instance().RunFrame();
    state.ResumeTiming();
    g.SpawnEnemies();
    enemies += static_cast<double>(g._spawnedCharacters.size());
  }
  g.ClearLevelTree();
  eng::Engine::Instance().RunFrame();
  g.layoutOnly = true;
  state.counters["enemies"] = enemies / std::max<double>(1, static_cast<double>(state.iterations()));
}
BENCHMARK(BM_SpawnEnemies)->Unit(benchmark::kMillisecond);

}  // namespace

// The world ends before static objects do (as in the game's own main).
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  eng::Engine::Instance().Reset();
  return 0;
}
