// The collider of one prop of a room: a box or a capsule under its own container; `_mode`
// says which one is shown.
#pragma once

#include "engine/assets/Fields.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

#include <cstdint>

namespace eng {
class BoxCollider;
class CapsuleCollider;
class SceneObject;
}  // namespace eng

namespace Bravik::Tools {

class PropCollider {
 public:
  enum class mode : int32_t { Box = 0, Capsule = 1 };

  // --- authored
  mode _mode = mode::Box;
  eng::Vec3 _position{0};   // of the container, in the generator's space
  eng::Vec3 _rotation{0};   // Euler degrees
  eng::Vec3 _boxCenter{0}, _boxSize{1};
  eng::Vec3 _capsuleCenter{0};
  float _capsuleRadius = 0.5f, _capsuleHeight = 2;
  ENG_FIELDS(_mode, _position, _rotation, _boxCenter, _boxSize, _capsuleCenter, _capsuleRadius, _capsuleHeight)

  eng::Ref<eng::SceneObject> _container;
  eng::Ref<eng::BoxCollider> _box;
  eng::Ref<eng::CapsuleCollider> _capsule;
};

}  // namespace Bravik::Tools
