// Cost of turning a busy screen into the 2D draw list: a turning prize wheel (eight rotated
// pieces, each with a rotated icon), twelve radial cooldown fills and sixty plain HUD images.
// Counters: quads per frame (rotated pieces and fill wedges are four-corner quads).
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIScreen.h"
#include "engine/ui/UISystem.h"

#include <benchmark/benchmark.h>

namespace {

using namespace eng;

SceneObject& Box(Scene& scene, Transform& parent, Vec2 at, Vec2 size) {
  SceneObject& o = scene.CreateObject("Box", &parent);
  auto& rt = o.AddComponent<RectTransform>();
  rt._anchoredPosition = at;
  rt._sizeDelta = size;
  o.AddComponent<Image>();
  return o;
}

void BM_BuildDrawListOfAWheelScreen(benchmark::State& state) {
  Engine::Instance().Reset();
  UIScreen::SetSize({1080, 1920});
  Scene& scene = Engine::Instance().ActiveScene();
  SceneObject& canvas = scene.CreateObject("Canvas");
  canvas.AddComponent<RectTransform>();
  canvas.AddComponent<Canvas>();
  SceneObject& wheel = scene.CreateObject("Wheel", &canvas.GetTransform());
  wheel.AddComponent<RectTransform>()._sizeDelta = {800, 800};
  for (int i = 0; i < 8; ++i) {
    SceneObject& piece = Box(scene, wheel.GetTransform(), {0, 0}, {300, 120});
    piece.GetTransform().SetLocalEulerAngles({0, 0, 45.f * i});
    Box(scene, piece.GetTransform(), {120, 0}, {60, 60}).GetTransform().SetLocalEulerAngles({0, 0, 10});
  }
  for (int i = 0; i < 12; ++i) {
    auto* fill = Box(scene, canvas.GetTransform(), {-450.f + 80.f * i, -800}, {70, 70}).GetComponent<Image>();
    fill->_type = Image::Type::Filled;
    fill->_fillMethod = Image::FillMethod::Radial360;
    fill->_fillAmount = 0.1f + 0.07f * i;
  }
  for (int i = 0; i < 60; ++i) Box(scene, canvas.GetTransform(), {-500.f + 17.f * i, 850}, {15, 40});
  UISystem ui;
  DrawList2D list;
  float angle = 0;
  for (auto _ : state) {
    angle += 3;
    wheel.GetTransform().SetLocalEulerAngles({0, 0, angle});
    list.Clear();
    ui.BuildDrawList(list);
    benchmark::DoNotOptimize(list.quads.data());
  }
  state.counters["quads"] = static_cast<double>(list.quads.size());
  UIScreen::SetSize({0, 0});
  Engine::Instance().Reset();
}
BENCHMARK(BM_BuildDrawListOfAWheelScreen);

}  // namespace

BENCHMARK_MAIN();
