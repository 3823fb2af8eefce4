// Exact ray tests against Bullet's sphere, capsule and box shapes (a box's margin rounds its
// edges, as Bullet's own ray test sees it), so that the closest ray skips Bullet's generic
// per-shape convex cast. Internal to the physics folder.
//
// Like Bullet's, a ray that starts inside a shape does not hit it. The direction is a unit vector
// and the fraction is measured along it, in [0, length].
#pragma once

#include <btBulletCollisionCommon.h>

namespace eng {

struct ShapeRayHit {
  btScalar distance;
  btVector3 normal;  // world space, unit
};

// Whether the shape has an exact test; other shapes go through Bullet.
bool HasExactRay(const btCollisionShape& shape);
// The first hit of the ray within `length` on a shape HasExactRay accepts, at pose `xf`.
bool ExactRay(const btCollisionShape& shape, const btTransform& xf, const btVector3& origin,
              const btVector3& direction, btScalar length, ShapeRayHit& hit);

}  // namespace eng
