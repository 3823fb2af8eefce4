/*
 * Appends shapes to two parallel stores: corners go into one shared vertex list, and each
 * primitive remembers its range there with a colour and texture. Fully transparent or degenerate
 * shapes add nothing.
 */
#include "engine/ui/UIMesh.h"

namespace eng {

void UIMesh::AddRect(const UIRect& r, const Vec4& uv, Color32 color, TextureId texture) {
  if (r.max.x <= r.min.x || r.max.y <= r.min.y || color.a == 0) return;
  // Read before the pushes, so it is the index of this shape's first vertex.
  const uint32_t first = uint32_t(vertices.size());
  vertices.push_back({{r.min.x, r.min.y}, {uv.x, uv.y}});
  vertices.push_back({{r.min.x, r.max.y}, {uv.x, uv.w}});
  vertices.push_back({{r.max.x, r.max.y}, {uv.z, uv.w}});
  vertices.push_back({{r.max.x, r.min.y}, {uv.z, uv.y}});
  primitives.push_back({first, 4, color, texture});
}

void UIMesh::AddPolygon(const std::vector<UIVertex>& polygon, Color32 color, TextureId texture) {
  if (polygon.size() < 3 || color.a == 0) return;
  const uint32_t first = uint32_t(vertices.size());
  vertices.insert(vertices.end(), polygon.begin(), polygon.end());
  primitives.push_back({first, uint32_t(polygon.size()), color, texture});
}

}  // namespace eng
