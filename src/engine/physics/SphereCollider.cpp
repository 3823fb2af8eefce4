/*
 * Checks a sphere's radius and builds its Bullet shape from the radius and the object's scale.
 */
#include "engine/physics/SphereCollider.h"

#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"

#include <cmath>

namespace eng {

void SphereCollider::SetRadius(float radius) {
  if (!(std::isfinite(radius) && radius > 0)) {
    Log::Error(Describe(), ": radius ", radius, " refused: it must be positive");
    return;
  }
  _radius = radius;
  Refresh();
}

std::unique_ptr<btCollisionShape> SphereCollider::BuildShape(const Vec3& lossyScale, std::string& problem) const {
  const Vec3 s = glm::abs(lossyScale);
  // Signs are dropped first, so mirrored objects work: radius 0.5 at scale (1, -3, 2) gives 1.5. A
  // zero scale on all axes is reported as a problem below.
  const float r = _radius * std::max(s.x, std::max(s.y, s.z));
  if (!(std::isfinite(_radius) && _radius > 0)) {
    problem = "radius " + std::to_string(_radius) + " must be positive";
    return nullptr;
  }
  if (!(std::isfinite(r) && r > 0)) {
    problem = "its scale leaves no radius";
    return nullptr;
  }
  return std::make_unique<btSphereShape>(r);
}

}  // namespace eng
