// The rigid mesh part carried by one bone of a model: a primitive shape, its size, where it sits
// on the bone and its colour. Rig::Build puts one on every bone that has a part, with a child
// "<bone> Mesh" carrying the MeshRenderer that draws it. The part moves with its bone; it never
// animates on its own.
#pragma once

#include "engine/assets/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <cstdint>

namespace eng {

class RigPart : public Component {
 public:
  enum class Shape : int32_t { Box = 0, Sphere = 1, Capsule = 2, Cylinder = 3 };

  Shape _shape = Shape::Box;
  Vec3 _size{1};       // full extents along the part's own axes (a capsule's y is its height)
  Vec3 _offset{0};     // centre of the part in the bone's local space
  Vec3 _rotation{0};   // the part's turn on the bone, Euler degrees
  Color _color;
  ENG_FIELDS(_shape, _size, _offset, _rotation, _color)
};

}  // namespace eng
