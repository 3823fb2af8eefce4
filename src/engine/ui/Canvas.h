// A canvas: the root of a tree of UI objects, drawn on top of the 3D scene (screen overlay) or
// placed in the world (world space, projected through the main camera). A screen overlay canvas
// at a UI root is sized to the screen divided by its scale factor and placed so that world
// positions under it are screen pixels. Scaling: constant (the scale factor as authored) or with
// the screen size against a reference resolution, matching width, height or between them.
// Canvases draw in order of their sorting order (lowest first); a canvas nested in another draws
// with its parent unless it overrides sorting. A disabled canvas is neither drawn nor hit.
#pragma once

#include "engine/assets/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <vector>

namespace eng {

class RectTransform;

class Canvas final : public Component {
 public:
  enum class RenderMode : int32_t { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };
  enum class ScaleMode : int32_t { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };

  RenderMode _renderMode = RenderMode::ScreenSpaceOverlay;  // camera mode draws as an overlay
  int32_t _sortingOrder = 0;
  bool _overrideSorting = false;  // nested canvases only
  ScaleMode _scaleMode = ScaleMode::ConstantPixelSize;
  float _scaleFactor = 1;
  Vec2 _referenceResolution{800, 600};
  float _matchWidthOrHeight = 0;  // 0 width, 1 height, logarithmic blend between
  ENG_FIELDS(_renderMode, _sortingOrder, _overrideSorting, _scaleMode, _scaleFactor, _referenceResolution,
             _matchWidthOrHeight)

  // Screen pixels per canvas unit.
  float ScaleFactor() const;
  // The player's interface size: multiplies the scale of every canvas that scales with the
  // screen (1 as authored). Canvases take it when they are next placed.
  static void SetUserScale(float scale);
  static float UserScale();
  bool IsRootCanvas() const;
  Canvas* RootCanvas();
  // Draws in its own slot of the sort order (a root, or a nested canvas overriding sorting).
  bool IsDrawRoot() const { return IsRootCanvas() || _overrideSorting; }
  int32_t SortingOrder() const;
  bool WorldSpace() const;

  // Sizes and places the rectangle of a root overlay canvas from the screen.
  void DriveRoot(RectTransform& rect);

  void OnEnable() override;
  void OnDisable() override;
  // Enabled canvases in the order they were enabled.
  static const std::vector<Canvas*>& All();
};

}  // namespace eng
