// Two boxes of a surface leaving an opening in its middle, and how they are placed.
#pragma once

#include "engine/assets/Fields.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace eng {
class BoxCollider;
class SceneObject;
}  // namespace eng

namespace Bravik::Tools {

struct ColliderPair {
  eng::Ref<eng::SceneObject> _container;
  eng::Ref<eng::BoxCollider> _left, _right;
  eng::Vec3 _baseScale{1, 1, 0.5f};
};

// Offsets and Euler rotations (degrees) of the two boxes inside the pair's container.
struct ColliderPairSettings {
  eng::Vec3 _leftOffset{0}, _leftRotation{0}, _rightOffset{0}, _rightRotation{0};
  ENG_FIELDS(_leftOffset, _leftRotation, _rightOffset, _rightRotation)
};

// Where the sides-gap box sits under its holder.
struct SidesGapSettings {
  eng::Vec3 _offset{0}, _rotation{0}, _size{1};
  ENG_FIELDS(_offset, _rotation, _size)
};

}  // namespace Bravik::Tools
