// A capsule along one local axis, at Center(). Height is the whole length, caps included; a height
// below twice the radius gives a sphere. The radius is scaled by the larger of the two other axes'
// scales, the height by the axis' own scale.
#pragma once

#include "engine/physics/Collider.h"

#include <cstdint>

namespace eng {

class CapsuleCollider final : public Collider {
 public:
  enum class Axis : int32_t { X = 0, Y = 1, Z = 2 };

  float Radius() const { return _radius; }
  // Must be positive and finite.
  void SetRadius(float radius);
  float Height() const { return _height; }
  // Must be finite and not negative.
  void SetHeight(float height);
  Axis GetAxis() const { return _axis; }
  void SetAxis(Axis axis);

  // The two centres of the cap spheres in world space at the Transform's current pose (what
  // Physics::CapsuleCast and OverlapCapsule take).
  void WorldEndPoints(Vec3& point0, Vec3& point1, float& worldRadius) const;

  std::unique_ptr<btCollisionShape> BuildShape(const Vec3& lossyScale, std::string& problem) const override;

  ENG_FIELDS_BASE(Collider, _radius, _height, _axis)

 protected:
  const char* KindName() const override { return "CapsuleCollider"; }

 private:
  float _radius = 0.5f;
  float _height = 2.0f;
  Axis _axis = Axis::Y;
};

}  // namespace eng
