// UI widgets: canvases of rectangle transforms holding images, texts, buttons, toggles, sliders,
// input fields, dropdowns, scroll views, canvas groups, masks, on-screen touch controls, a small
// trigger-driven animator and the safe area. Every widget is a component, authored in templates
// and scenes like any other (RegisterUiTypes names them).
//
// The UISystem drives them. The app creates one, adds it to the engine after the InputSystem, and
// the renderer shows what it draws:
//   FrameStart  routes the frame's pointers (EventSystem.h), laying out every canvas first when
//               there are any: widgets hear their events before any Update, so a click is seen in
//               the frame it lands
//   Draw        lays out again (Update may have moved things) and fills a DrawList2D with all
//               canvases in sort order, which goes into the current renderer's overlay
// Nothing here needs a window: tests read DrawList() or call BuildDrawList.
#pragma once

#include "engine/core/Engine.h"
#include "engine/core/Event.h"
#include "engine/render/Draw2D.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/UIMesh.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace eng {

class Canvas;
class CanvasGroup;
class Graphic;
class Renderer;
class RectTransform;
class Transform;

class UISystem final : public EngineSystem {
 public:
  UISystem();
  ~UISystem() override;
  UISystem(const UISystem&) = delete;
  UISystem& operator=(const UISystem&) = delete;
  static UISystem* Current();

  void FrameStart() override;
  void Draw() override;
  void SceneUnloading(Scene&) override;

  EventSystem& Events() { return _events; }

  // Brings every canvas's rectangles up to date and records what is drawn where.
  void Layout();
  // Layout, then every canvas's quads in draw order.
  void BuildDrawList(DrawList2D& out);
  // The quads of this frame's Draw.
  const DrawList2D& DrawList() const { return _drawList; }

  // Raycast targets under a screen point, front first (only those whose raycaster is enabled;
  // `only` limits the search to one raycaster's graphics). Uses this frame's layout, laying out
  // first when there is none yet.
  void RaycastAll(const Vec2& screen, std::vector<RaycastResult>& out, const GraphicRaycaster* only = nullptr);

  // A screen point in the local units of a rectangle (as RectTransform::Rect() uses), through
  // the rectangle's canvas (a plane in the world for world-space canvases). False when the point
  // cannot be mapped (a world canvas seen edge-on or with no camera).
  static bool ScreenToLocal(RectTransform& rect, const Vec2& screen, Vec2& local);
  // A world point to screen pixels the way a canvas of that kind draws it.
  static bool WorldToScreen(const Vec3& world, bool worldSpaceCanvas, Vec2& screen);

 private:
  struct Item {
    Graphic* graphic;
    const Transform* transform;
    bool worldSpace;
    Vec2 corners[4];  // screen, lower-left first, clockwise
    UIRect localRect;
    UIRect clip;
    bool clipped;
    float alpha;
    bool blocks;
    int sortingOrder;
    const GraphicRaycaster* raycaster;
  };
  struct WalkState {
    float alpha;
    bool blocks;
    UIRect clip;
    bool clipped;
    const GraphicRaycaster* raycaster;  // the nearest one at or above the node
  };
  // Lays one node out under its parent's rectangle (null when the parent has none), top-down.
  void Walk(Transform& t, WalkState state, int sortingOrder, bool worldSpace, bool isRoot, const UIRect* parentRect);
  void Emit(const Item& item, UIMesh& mesh, DrawList2D& out);
  void ConnectRenderer();
  void OnBuildOverlay(DrawList2D& overlay);
  void BuildFrame();

  EventSystem _events;
  std::vector<Item> _items;
  int64_t _laidOutFrame = -1;
  // Scratch reused every frame, so that laying out and drawing allocate nothing once warm.
  std::vector<Canvas*> _roots;
  std::vector<CanvasGroup*> _groups;
  std::vector<Graphic*> _graphics;
  std::vector<Vec2> _screenPoints, _uvs;
  UIMesh _mesh;
  DrawList2D _drawList;
  int64_t _builtFrame = -1;
  Renderer* _renderer = nullptr;
  uint64_t _rendererSerial = 0;
  uint64_t _overlayToken = 0;
};

}  // namespace eng
