// An engine with input and UI systems on an 800x600 screen, a scripted pointer, and helpers
// that build canvases and widgets the way templates do.
#pragma once

#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIScreen.h"
#include "engine/ui/UISystem.h"
#include "support/EngineFixture.h"

namespace eng::test {

class UiTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    UIScreen::SetSize({800, 600});
    UIScreen::ClearSafeArea();
    input.AddSource(&script);
    engine().AddSystem(&input);
    engine().AddSystem(&ui);
  }
  void TearDown() override {
    EngineTest::TearDown();
    UIScreen::SetSize({0, 0});
  }

  SceneObject& MakeCanvas(const char* name = "Canvas", int sortingOrder = 0) {
    SceneObject& o = scene().CreateObject(name);
    o.AddComponent<RectTransform>();
    o.AddComponent<Canvas>()._sortingOrder = sortingOrder;
    o.AddComponent<GraphicRaycaster>();
    return o;
  }

  // A rectangle under `parent`: anchors, anchored position, size delta and pivot.
  SceneObject& MakeRect(const char* name, SceneObject& parent, Vec2 anchorMin, Vec2 anchorMax, Vec2 position, Vec2 size,
                        Vec2 pivot = Vec2{0.5f}) {
    SceneObject& o = scene().CreateObject(name, &parent.GetTransform());
    auto& rt = o.AddComponent<RectTransform>();
    rt._anchorMin = anchorMin;
    rt._anchorMax = anchorMax;
    rt._anchoredPosition = position;
    rt._sizeDelta = size;
    rt._pivot = pivot;
    return o;
  }

  // A centred box with an image, at a position from the canvas centre.
  SceneObject& MakeBox(const char* name, SceneObject& parent, Vec2 center, Vec2 size) {
    SceneObject& o = MakeRect(name, parent, Vec2{0.5f}, Vec2{0.5f}, center, size);
    o.AddComponent<Image>();
    return o;
  }

  static Vec2 Screen(Vec2 fromCenter) { return Vec2{400, 300} + fromCenter; }

  void Click(Vec2 at) {
    script.SetMousePosition(at);
    script.PressMouse();
    Frames(1);
    script.ReleaseMouse();
    Frames(1);
  }

  std::vector<RaycastResult> Hits(Vec2 at) {
    ui.Layout();
    std::vector<RaycastResult> out;
    ui.RaycastAll(at, out);
    return out;
  }

  InputSystem input;
  ScriptedInputSource script;
  UISystem ui;
};

}  // namespace eng::test
