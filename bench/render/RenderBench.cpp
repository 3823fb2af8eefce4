// Frame cost of a dungeon-sized scene: 2,000 mesh objects and 500 decals (blob shadows drawn
// again every frame), with the sun's shadow map on; the lit variants add 40 torches and the
// level's light probes, which light every prop. Run headless for the null backend; the GL
// case needs a display (xvfb-run -a bench_render) and skips without one. Counters: draw calls
// per frame and the decals' share.
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/DecalRenderer.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/Light.h"
#include "engine/render/LightProbes.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Window.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

using namespace eng;

// The props fill a grid of 50 x 40 and the decals one of 25 x 20.
constexpr int kMeshes = 2000;
constexpr int kDecals = 500;

// Lays out the scene and returns the blob-shadow renderer, which the frame loop feeds.
DecalRenderer& BuildScene() {
  // Clears whatever an earlier benchmark left, since the engine and its scene are shared by the
  // whole process.
  Engine::Instance().Reset();
  Random::Seed(7);
  Scene& scene = Engine::Instance().ActiveScene();
  auto& cam = scene.CreateObject("Camera");
  cam.GetTransform().SetPosition({0, 18, -14});
  cam.GetTransform().LookAt({0, 0, 4});
  cam.AddComponent<Camera>();
  auto& sun = scene.CreateObject("Sun");
  sun.GetTransform().SetEulerAngles({50, 30, 0});
  sun.AddComponent<Light>();
  auto& floor = scene.CreateObject("Floor").AddComponent<MeshRenderer>();
  floor._mesh = MeshRenderer::Plane;
  floor._size = {120, 1, 120};
  const MeshRenderer::Primitive shapes[] = {MeshRenderer::Box, MeshRenderer::Sphere, MeshRenderer::Cylinder,
                                            MeshRenderer::Capsule};
  const Color colours[] = {{0.7f, 0.3f, 0.2f, 1}, {0.3f, 0.6f, 0.3f, 1}, {0.4f, 0.4f, 0.7f, 1}, {0.8f, 0.8f, 0.5f, 1}};
  for (int i = 0; i < kMeshes; ++i) {
    auto& o = scene.CreateObject("Prop");
    // Column and row come from the remainder and quotient: prop 137 is in column 37, row 2, at x =
    // 26.4, z = -39.6.
    o.GetTransform().SetPosition({(i % 50) * 2.2f - 55, 0.5f, (i / 50) * 2.2f - 44});
    auto& r = o.AddComponent<MeshRenderer>();
    r._mesh = shapes[i % 4];
    // The shape changes with each prop and the colour after every four, so 16 props in a row cover
    // each pairing once. Prop 6 is a cylinder in the second colour.
    r._color = colours[(i / 4) % 4];
  }
  // The scene owns the returned component, so the reference is good only until the next Reset.
  return scene.CreateObject("Blobs").AddComponent<DecalRenderer>();
}

// Torches along the rows of props and probes two units apart under the whole floor.
void AddTorchesAndProbes() {
  Scene& scene = Engine::Instance().ActiveScene();
  for (int i = 0; i < 40; ++i) {
    auto& o = scene.CreateObject("Torch");
    o.GetTransform().SetPosition({(i % 8) * 14.f - 50, 2, (i / 8) * 18.f - 40});
    auto& l = o.AddComponent<Light>();
    l._type = Light::Point;
    l._range = 8;
    l._intensity = 2.5f;
  }
  LightProbes::Instance().LayOut({-60, 1, -60}, 2, 61, 61);
  for (SphericalHarmonicsL2& p : LightProbes::Instance().Probes()) p.AddAmbientLight({0.3f, 0.3f, 0.4f});
}

void RunFrames(benchmark::State& state, Renderer& renderer, bool shadows = true, bool lit = false) {
  Renderer::SetCurrent(&renderer);
  renderer.SetShadowsEnabled(shadows);
  DecalRenderer& blobs = BuildScene();
  if (lit) AddTorchesAndProbes();
  RenderSystem system;
  Engine::Instance().AddSystem(&system);
  for (auto _ : state) {
    for (int i = 0; i < kDecals; ++i) blobs.Draw({(i % 25) * 2.f - 25, 0.05f, (i / 25) * 2.f - 20}, 1.2f, 1.2f, 0, {0, 0, 0, 140});
    Engine::Instance().RunFrame();
  }
  const FrameStats& s = renderer.LastFrameStats();
  state.counters["draw_calls"] = s.drawCalls;
  state.counters["decal_draw_calls"] = s.decalDrawCalls;
  state.counters["decals"] = s.decals;
  state.counters["mesh_items"] = s.meshItems;
  state.counters["point_lights"] = static_cast<double>(renderer.LastQueue().pointLights.size());
  Engine::Instance().RemoveSystem(&system);
  Engine::Instance().Reset();
  LightProbes::Instance().Clear();
  Renderer::SetCurrent(nullptr);
}

void BM_FrameNullRenderer(benchmark::State& state) {
  NullRenderer renderer(540, 960);
  RunFrames(state, renderer);
}
BENCHMARK(BM_FrameNullRenderer)->Unit(benchmark::kMillisecond);

void BM_FrameNullRendererLit(benchmark::State& state) {
  NullRenderer renderer(540, 960);
  RunFrames(state, renderer, true, true);
}
BENCHMARK(BM_FrameNullRendererLit)->Unit(benchmark::kMillisecond);

void BM_FrameOpenGL(benchmark::State& state) {
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("no display: run under xvfb-run -a");
    return;
  }
  std::string error;
  auto window = Window::Open({"bench", 540, 960, false, true, false}, error);
  if (!window) {
    state.SkipWithError(error.c_str());
    return;
  }
  auto renderer = GLRenderer::Create(*window);
  if (!renderer) {
    state.SkipWithError("no OpenGL renderer");
    return;
  }
  RunFrames(state, *renderer, state.range(0) != 0, state.range(1) != 0);
}
// Arguments: shadows on (1) or off (0); torches and probes (1) or none (0).
BENCHMARK(BM_FrameOpenGL)->Args({1, 0})->Args({0, 0})->Args({1, 1})->Unit(benchmark::kMillisecond)->MinTime(3);

// Times only the building of the queue: no RenderSystem is added and no frame runs. The decals are
// submitted once, before the loop.
void BM_BuildQueue(benchmark::State& state) {
  NullRenderer renderer(540, 960);
  Renderer::SetCurrent(&renderer);
  DecalRenderer& blobs = BuildScene();
  for (int i = 0; i < kDecals; ++i) blobs.Draw({(i % 25) * 2.f - 25, 0.05f, (i / 25) * 2.f - 20}, 1.2f, 1.2f, 0, {0, 0, 0, 140});
  RenderQueue queue;
  for (auto _ : state) {
    RenderSystem::BuildQueue(queue);
    // Makes the compiler treat the result as used, so it cannot drop the work being timed.
    benchmark::DoNotOptimize(queue.opaque.data());
  }
  Engine::Instance().Reset();
  Renderer::SetCurrent(nullptr);
}
BENCHMARK(BM_BuildQueue)->Unit(benchmark::kMicrosecond);

}  // namespace
