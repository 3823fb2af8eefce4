// Lets pointers hit the graphics of its canvas. Every graphic takes the nearest raycaster at or
// above it; while that raycaster is disabled (or there is none) its graphics cannot be hit.
// Panels switch input on and off this way.
#pragma once

#include "engine/assets/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <vector>

namespace eng {

class Graphic;

struct RaycastResult {
  Graphic* graphic = nullptr;
  int depth = 0;  // draw order; higher is in front
  int sortingOrder = 0;
};

class GraphicRaycaster final : public Component {
 public:
  bool _ignoreReversedGraphics = false;  // graphics seen from behind (world canvases) are missed
  ENG_FIELDS(_ignoreReversedGraphics)

  // Hits of this raycaster's graphics at a screen point, front first.
  void Raycast(const Vec2& screen, std::vector<RaycastResult>& out) const;
};

}  // namespace eng
