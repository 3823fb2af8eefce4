// An oriented box: size along the object's local axes (times its lossy scale), at Center().
#pragma once

#include "engine/physics/Collider.h"

namespace eng {

class BoxCollider final : public Collider {
 public:
  const Vec3& Size() const { return _size; }
  // Every component must be positive and finite; otherwise the size is refused with an error.
  void SetSize(const Vec3& size);

  void AppendWorldTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const override;
  std::unique_ptr<btCollisionShape> BuildShape(const Vec3& lossyScale, std::string& problem) const override;

  ENG_FIELDS_BASE(Collider, _size)

 protected:
  const char* KindName() const override { return "BoxCollider"; }

 private:
  Vec3 _size{1};
};

}  // namespace eng
