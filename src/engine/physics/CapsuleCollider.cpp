/*
 * Turns a capsule's radius, height and axis into a Bullet shape and into world-space cap centres.
 * Both paths take their sizes from Scaled, so they agree on the scaled radius and length. The
 * setters check a value before storing it and then call Refresh; BuildShape checks the stored
 * fields again and explains a refusal through problem.
 */
#include "engine/physics/CapsuleCollider.h"

#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"

#include <cmath>

namespace eng {
namespace {

// Radius and whole height in world units for a lossy scale.
void Scaled(float radius, float height, int axis, const Vec3& lossyScale, float& r, float& h) {
  // Mirrored scales count by magnitude. Radius 0.5, height 2, axis Y and scale (2, 3, -1) give
  // along 3 and across max(1, 2) = 2, so r = 1 and h = 6.
  const Vec3 s = glm::abs(lossyScale);
  const float along = s[axis];
  const float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
  r = radius * across;
  h = height * along;
}

}  // namespace

void CapsuleCollider::SetRadius(float radius) {
  if (!(std::isfinite(radius) && radius > 0)) {
    Log::Error(Describe(), ": radius ", radius, " refused: it must be positive");
    return;
  }
  _radius = radius;
  Refresh();
}

void CapsuleCollider::SetHeight(float height) {
  if (!(std::isfinite(height) && height >= 0)) {
    Log::Error(Describe(), ": height ", height, " refused: it must not be negative");
    return;
  }
  _height = height;
  Refresh();
}

void CapsuleCollider::SetAxis(Axis axis) {
  if (static_cast<int>(axis) < 0 || static_cast<int>(axis) > 2) {
    Log::Error(Describe(), ": axis ", static_cast<int>(axis), " refused: it must be 0, 1 or 2");
    return;
  }
  _axis = axis;
  Refresh();
}

void CapsuleCollider::WorldEndPoints(Vec3& point0, Vec3& point1, float& worldRadius) const {
  const Transform& t = GetTransform();
  // The clamp keeps the index into dir and the scale within 0..2; BuildShape refuses an
  // out-of-range axis instead.
  const int axis = std::clamp(static_cast<int>(_axis), 0, 2);
  float r, h;
  Scaled(_radius, _height, axis, t.LossyScale(), r, h);
  Vec3 dir(0);
  dir[axis] = 1;
  const Vec3 c = t.TransformPoint(_center);
  const Vec3 d = t.Rotation() * dir;
  // Distance from the middle to each cap centre: h = 6 and r = 1 give 2. A capsule shorter than
  // its two caps gives 0, and both points fall on the centre.
  const float half = std::max(0.0f, h * 0.5f - r);
  point0 = c - d * half;
  point1 = c + d * half;
  worldRadius = r;
}

std::unique_ptr<btCollisionShape> CapsuleCollider::BuildShape(const Vec3& lossyScale, std::string& problem) const {
  if (!(std::isfinite(_radius) && _radius > 0)) {
    problem = "radius " + std::to_string(_radius) + " must be positive";
    return nullptr;
  }
  if (!(std::isfinite(_height) && _height >= 0)) {
    problem = "height " + std::to_string(_height) + " must not be negative";
    return nullptr;
  }
  const int axis = static_cast<int>(_axis);
  if (axis < 0 || axis > 2) {
    problem = "axis " + std::to_string(axis) + " must be 0, 1 or 2";
    return nullptr;
  }
  float r, h;
  Scaled(_radius, _height, axis, lossyScale, r, h);
  // A zero scale across the axis, or an overflow, ends here; a zero h passes and yields a sphere.
  if (!(std::isfinite(r) && r > 0 && std::isfinite(h))) {
    problem = "its scale leaves no radius";
    return nullptr;
  }
  // Bullet's capsule height excludes the caps, so both radii come off: h = 6 and r = 1 leave 4.
  const float straight = std::max(0.0f, h - 2 * r);
  switch (_axis) {
    case Axis::X: return std::make_unique<btCapsuleShapeX>(r, straight);
    case Axis::Z: return std::make_unique<btCapsuleShapeZ>(r, straight);
    default: return std::make_unique<btCapsuleShape>(r, straight);
  }
}

}  // namespace eng
