// An axis-aligned box and a sphere in world space, shared by the physics and render layers.
#pragma once

#include "engine/core/Math.h"

namespace eng {

struct Bounds {
  Vec3 min{0};
  Vec3 max{0};
  Vec3 Center() const { return (min + max) * 0.5f; }
  Vec3 Size() const { return max - min; }
  Vec3 Extents() const { return (max - min) * 0.5f; }
};

struct Sphere {
  Vec3 center{0};
  float radius = 0;
};

}  // namespace eng
