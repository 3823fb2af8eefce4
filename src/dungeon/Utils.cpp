/*
 * Turns two corners into a lower corner and non-negative extents: (3, 1) and (1, 4) give {1, 1, 2,
 * 3}.
 */
#include "dungeon/Utils.h"

#include <algorithm>
#include <cmath>

namespace LevelGeneration {

Rect Utils::RectFromDragPoints(const eng::Vec2& P1, const eng::Vec2& P2) {
  return {std::min(P1.x, P2.x), std::min(P1.y, P2.y), std::abs(P1.x - P2.x), std::abs(P1.y - P2.y)};
}

}  // namespace LevelGeneration
