// Frame cost of the shipped sandbox scene (HUD, touch rig, embers, trail, indicators, marker)
// extended to 2,000 mesh objects and 500 decals a frame, with the sun's shadow map on. The null
// backend runs headless; the OpenGL case needs a display (xvfb-run -a bench_sandbox) and skips
// without one. Counters: draw calls per frame and the decals' share (one call for all of them).
#include "core/CoreTypes.h"
#include "engine/animation/AnimationTypes.h"
#include "engine/assets/Asset.h"
#include "engine/assets/ContentScenes.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/input/InputSystem.h"
#include "engine/input/InputTypes.h"
#include "engine/render/DecalRenderer.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/Window.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/UiTypes.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

using namespace eng;

constexpr int kExtraMeshes = 2000;
constexpr int kDecals = 500;

// Loads the sandbox and fills its floor (x -5..5, z -7..7) with small props; returns the
// renderer the frame loop feeds with blob shadows.
DecalRenderer* BuildSandbox(ContentScenes& scenes) {
  Engine::Instance().Reset();
  Random::Seed(7);
  Engine::Instance().SetSceneLoader(&scenes);  // a reset forgets it
  if (!scenes.LoadIndex() || !Engine::Instance().LoadSceneNow("sandbox")) return nullptr;
  Scene& scene = Engine::Instance().ActiveScene();
  const MeshRenderer::Primitive shapes[] = {MeshRenderer::Box, MeshRenderer::Sphere, MeshRenderer::Cylinder,
                                            MeshRenderer::Capsule};
  const Color colours[] = {{0.72f, 0.47f, 0.24f, 1}, {0.35f, 0.55f, 0.95f, 1}, {0.66f, 0.68f, 0.78f, 1},
                           {0.55f, 0.33f, 0.17f, 1}};
  for (int i = 0; i < kExtraMeshes; ++i) {
    auto& o = scene.CreateObject("BenchProp");
    o.GetTransform().SetPosition({(i % 50) * 0.2f - 4.9f, 0.1f, (i / 50) * 0.34f - 6.8f});
    auto& r = o.AddComponent<MeshRenderer>();
    r._mesh = shapes[i % 4];
    r._size = Vec3{0.15f};
    r._color = colours[(i / 4) % 4];
  }
  auto& blobs = scene.CreateObject("BenchBlobs").AddComponent<DecalRenderer>();
  blobs._atlasColumns = blobs._atlasRows = 1;
  return &blobs;
}

void RunFrames(benchmark::State& state, Renderer& renderer) {
  Assets::SetRoot(KF_SOURCE_DIR "/content");
  RegisterRenderTypes();
  RegisterUiTypes();
  RegisterInputTypes();
  RegisterAnimationTypes();
  RegisterCoreTypes();
  Renderer::SetCurrent(&renderer);
  renderer.SetShadowsEnabled(true);
  ContentScenes scenes;
  InputSystem input;
  UISystem ui;
  RenderSystem render;
  DecalRenderer* blobs = BuildSandbox(scenes);
  Engine::Instance().AddSystem(&input);
  Engine::Instance().AddSystem(&ui);
  Engine::Instance().AddSystem(&render);
  if (!blobs) {
    state.SkipWithError("the sandbox scene did not load");
  } else {
    for (auto _ : state) {
      for (int i = 0; i < kDecals; ++i)
        blobs->Draw({(i % 25) * 0.4f - 4.8f, 0.02f, (i / 25) * 0.65f - 6.5f}, 0.5f, 0.5f, 0, {0, 0, 0, 140});
      Engine::Instance().RunFrame();
    }
    const FrameStats& s = renderer.LastFrameStats();
    state.counters["draw_calls"] = s.drawCalls;
    state.counters["decal_draw_calls"] = s.decalDrawCalls;
    state.counters["decals"] = s.decals;
    state.counters["mesh_items"] = s.meshItems;
    state.counters["shadow_draw_calls"] = s.shadowDrawCalls;
    state.counters["overlay_draw_calls"] = s.overlayDrawCalls;
  }
  Engine::Instance().Reset();
  Engine::Instance().SetSceneLoader(nullptr);
  Renderer::SetCurrent(nullptr);
}

void BM_SandboxNullRenderer(benchmark::State& state) {
  NullRenderer renderer(540, 960);
  RunFrames(state, renderer);
}
BENCHMARK(BM_SandboxNullRenderer)->Unit(benchmark::kMillisecond);

void BM_SandboxOpenGL(benchmark::State& state) {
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
  RunFrames(state, *renderer);
}
BENCHMARK(BM_SandboxOpenGL)->Unit(benchmark::kMillisecond)->MinTime(3);

}  // namespace
