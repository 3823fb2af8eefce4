// Playing a sound entry through the audio manager, and the pooled spawn/despawn cycle of an
// effect through the game manager: cost per call and heap allocations per call.
#include "audio/AudioManager.h"
#include "audio/records/AudioData.h"
#include "core/CoreTypes.h"
#include "core/GameManager.h"
#include "engine/assets/Asset.h"
#include "engine/assets/Template.h"
#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/storage/DataDirectory.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>

#include "../support/AllocationCounter.h"

namespace {

// Measures two hot paths through real managers, in a small scene built from scratch. Constructing
// a World resets the process-wide engine, audio and asset state, writes a one-component template
// to a temp directory, wires a GameManager and an AudioManager, and loads the template. Each
// benchmark first runs its path untimed, then reads the allocation counter, so the reported figure
// covers the timed loop and not the setup. Because that state is global, only one World may exist
// at a time.
struct World {
  World() {
    eng::Engine::Instance().Reset();
    eng::Audio::Instance().Reset();
    const auto dir = std::filesystem::temp_directory_path() / "kf-bench-effects";
    std::filesystem::create_directories(dir / "content");
    eng::DataDirectory::SetCurrent(dir / "data");
    // The temporary stream closes at the end of this statement, so the file is complete on disk
    // before LoadTemplate reads it.
    std::ofstream(dir / "content" / "spark.json")
        << R"({"name": "Spark", "components": [{"type": "PoolObject", "_delay": 100}]})";
    eng::Assets::Clear();
    eng::Assets::SetRoot((dir / "content").string());
    RegisterCoreTypes();
    eng::Scene& scene = eng::Engine::Instance().ActiveScene();
    gm = &scene.CreateObject("GameManager").AddComponent<GameManager>();
    // Created with false and handed to MakeLive below, so the manager already has its
    // _globalChannelBase when the object goes live.
    eng::SceneObject& audio = scene.CreateObject("Audio", nullptr, false);
    auto& base = scene.CreateObject("Global", &audio.GetTransform(), false).AddComponent<eng::AudioSource>();
    manager = &audio.AddComponent<AudioManager>();
    manager->_globalChannelBase = &base;
    scene.MakeLive(audio);
    // 4410 samples at 44100 per second make a clip of 0.1 seconds.
    clip = eng::AudioClip::FromSamples(std::vector<int16_t>(4410, 500), 1, 44100, "click");
    entry._clip = eng::AssetRef<eng::AudioClip>(clip.get());
    entry._pitch = {0.9f, 1.1f};
    spark = eng::Assets::LoadTemplate("spark.json");
  }
  ~World() {
    // The scene and audio are torn down while clip and entry still exist, since members are
    // destroyed only after this body.
    eng::Engine::Instance().Reset();
    eng::Audio::Instance().Reset();
    eng::Assets::Clear();
  }
  GameManager* gm;
  AudioManager* manager;
  std::unique_ptr<eng::AudioClip> clip;
  AudioData entry;
  const eng::Template* spark;
};

void BM_AudioDataPlay(benchmark::State& state) {
  World w;
  for (int i = 0; i < 16; ++i) w.entry.Play({1, 0, 2});  // every source has played once
  const size_t before = bench::Allocations();
  for (auto _ : state) w.entry.Play({1, 0, 2});
  state.counters["allocs/play"] =
      benchmark::Counter(static_cast<double>(bench::Allocations() - before) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_AudioDataPlay);

void BM_PooledEffectSpawnDespawn(benchmark::State& state) {
  World w;
  eng::Transform* warm = w.gm->Spawn(w.spark, {0, 0, 0});  // the pool and its first copy exist
  w.gm->Despaw(warm);
  const size_t before = bench::Allocations();
  for (auto _ : state) {
    // Each copy goes back before the next spawn, so at most one is out and the copy made during
    // warm-up can serve every cycle.
    eng::Transform* t = w.gm->Spawn(w.spark, {1, 0, 1}, eng::Quat(1, 0, 0, 0));
    w.gm->Despaw(t);
  }
  state.counters["allocs/cycle"] =
      benchmark::Counter(static_cast<double>(bench::Allocations() - before) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_PooledEffectSpawnDespawn);

}  // namespace
