// A sphere at Center(); the radius is scaled by the largest absolute component of the lossy scale.
#pragma once

#include "engine/physics/Collider.h"

namespace eng {

class SphereCollider final : public Collider {
 public:
  float Radius() const { return _radius; }
  // Must be positive and finite; otherwise refused with an error.
  void SetRadius(float radius);

  std::unique_ptr<btCollisionShape> BuildShape(const Vec3& lossyScale, std::string& problem) const override;

  ENG_FIELDS_BASE(Collider, _radius)

 protected:
  const char* KindName() const override { return "SphereCollider"; }

 private:
  float _radius = 0.5f;
};

}  // namespace eng
