// An axis-aligned rectangle on the dungeon plane: corner (x, y) at the smallest coordinates,
// then width and height. The plane's second axis is world z.
#pragma once

#include "engine/core/Math.h"

namespace LevelGeneration {

struct Rect {
  float x = 0;
  float y = 0;
  float width = 0;
  float height = 0;

  float xMin() const { return x; }
  float yMin() const { return y; }
  float xMax() const { return x + width; }
  float yMax() const { return y + height; }
  eng::Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }

  // Strict: rectangles that only touch do not overlap, while a zero-width or zero-height
  // rectangle (a corridor segment) still overlaps whatever it strictly crosses.
  bool Overlaps(const Rect& other) const {
    return other.xMax() > xMin() && other.xMin() < xMax() && other.yMax() > yMin() && other.yMin() < yMax();
  }

  bool operator==(const Rect&) const = default;
};

}  // namespace LevelGeneration
