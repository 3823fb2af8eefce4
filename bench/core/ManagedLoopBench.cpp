// The managed loop against a plain loop of virtual calls over the same objects, and the frame
// cost of an empty scene.
#include "PlainLoop.h"
#include "core/GameManager.h"
#include "engine/core/Engine.h"
#include "engine/storage/DataDirectory.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <vector>

namespace {

constexpr int kCount = 10000;

// A little work per call, as a real updateable has: a counter and a float step.
struct Mover final : IUpdateable {
  float position = 0, velocity = 1;
  int calls = 0;
  void AddUpdateable() override {}
  void RemoveUpdateable() override {}
  void ManagedUpdate() override {
    position += velocity * 0.016f;
    ++calls;
  }
  void ManagedFixedUpdate() override {}
  void ManagedLateUpdate() override {}
};

// A body closer to a real character step: a few dozen dependent float operations.
struct Walker final : IUpdateable {
  float x = 0, z = 0, heading = 0, speed = 1;
  void AddUpdateable() override {}
  void RemoveUpdateable() override {}
  void ManagedUpdate() override {
    for (int k = 0; k < 8; ++k) {
      heading += 0.01f * speed;
      x += heading * 0.016f;
      z -= x * 0.001f;
      speed = speed * 0.999f + 0.001f;
    }
  }
  void ManagedFixedUpdate() override {}
  void ManagedLateUpdate() override {}
};

template <class T>
struct World {
  World() {
    eng::Engine::Instance().Reset();
    eng::DataDirectory::SetCurrent(std::filesystem::temp_directory_path() / "kf-bench-core");
    gm = &eng::Engine::Instance().ActiveScene().CreateObject("GameManager").AddComponent<GameManager>();
    // Allocated apart, in registration order, as scene objects are.
    for (int i = 0; i < kCount; ++i) movers.push_back(std::make_unique<T>());
    for (auto& m : movers) {
      gm->AddUpdateable(m.get());
      plain.push_back(m.get());
    }
  }
  ~World() { eng::Engine::Instance().Reset(); }
  GameManager* gm;
  std::vector<std::unique_ptr<T>> movers;
  std::vector<IUpdateable*> plain;
};

template <class T>
void BM_ManagedLoop(benchmark::State& state) {
  World<T> w;
  for (auto _ : state) w.gm->ManagedUpdate();
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_ManagedLoop<Mover>);
BENCHMARK(BM_ManagedLoop<Walker>);

template <class T>
void BM_PlainVirtualLoop(benchmark::State& state) {
  World<T> w;
  for (auto _ : state) PlainUpdateLoop(w.plain);
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_PlainVirtualLoop<Mover>);
BENCHMARK(BM_PlainVirtualLoop<Walker>);

void BM_EmptySceneFrame(benchmark::State& state) {
  eng::Engine::Instance().Reset();
  for (auto _ : state) eng::Engine::Instance().RunFrame();
  eng::Engine::Instance().Reset();
}
BENCHMARK(BM_EmptySceneFrame);

void BM_GameManagerSceneFrame(benchmark::State& state) {
  World<Mover> w;
  for (auto _ : state) eng::Engine::Instance().RunFrame();
}
BENCHMARK(BM_GameManagerSceneFrame);

}  // namespace
