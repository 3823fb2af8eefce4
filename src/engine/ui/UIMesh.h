// What a graphic draws, in its own local units: convex polygons with texture coordinates and a
// colour. The UI system maps them to the screen and turns them into the renderer's quads.
#pragma once

#include "engine/core/Math.h"
#include "engine/render/Draw2D.h"
#include "engine/ui/UIScreen.h"

#include <vector>

namespace eng {

struct UIVertex {
  Vec2 position;
  Vec2 uv;
};

struct UIPrimitive {
  uint32_t first = 0, count = 0;  // into UIMesh::vertices
  Color32 color;
  TextureId texture = 0;
};

class UIMesh {
 public:
  // uv = (u0, v0, u1, v1) at the rectangle's lower-left and upper-right corners.
  void AddRect(const UIRect& r, const Vec4& uv, Color32 color, TextureId texture);
  void AddPolygon(const std::vector<UIVertex>& polygon, Color32 color, TextureId texture);
  void Clear() {
    vertices.clear();
    primitives.clear();
  }

  std::vector<UIVertex> vertices;
  std::vector<UIPrimitive> primitives;
};

}  // namespace eng
