// Plane geometry helpers of the dungeon generator.
#pragma once

#include "dungeon/Rect.h"
#include "engine/core/Math.h"

namespace LevelGeneration {

class Utils {
 public:
  // The rectangle spanned by two corner points, whatever their order.
  static Rect RectFromDragPoints(const eng::Vec2& P1, const eng::Vec2& P2);
  // (x, y, z) to the plane point (x, z).
  static eng::Vec2 Vect3To2Flat(const eng::Vec3& input) { return {input.x, input.z}; }
};

}  // namespace LevelGeneration
