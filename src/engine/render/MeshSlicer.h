// Cuts a mesh, or a scene object's mesh renderer, by a plane into two closed pieces: every
// triangle is kept whole or split along the plane, and each piece gets a cap over the cross
// section (an extra submesh drawn with the cross-section material, its texture coordinates
// mapped into `capRegion` (u0, v0, u1, v1)). Cross sections of several separate outlines get one
// cap each; holes inside an outline are not recognised (fine for the convex props we cut).
#pragma once

#include "engine/core/Math.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

#include <memory>

namespace eng {

class SceneObject;

class MeshSlicer {
 public:
  struct Pieces {
    std::shared_ptr<Mesh> positive;  // the side the normal points to
    std::shared_ptr<Mesh> negative;
    explicit operator bool() const { return positive && negative; }
  };
  // Both null when the plane misses the mesh (everything on one side).
  static Pieces SliceMesh(const Mesh& mesh, const Vec3& planePoint, const Vec3& planeNormal,
                          const Vec4& capRegion = {0, 0, 1, 1});

  struct Hulls {
    SceneObject* upper = nullptr;  // on the normal's side
    SceneObject* lower = nullptr;
    explicit operator bool() const { return upper && lower; }
  };
  // Slices the object's MeshRenderer by a world-space plane into two new root objects of the same
  // scene, placed where the object is, named "<name>_upper" and "<name>_lower", each with a
  // MeshRenderer (the object's materials plus `crossSection` for the cap). The object itself is
  // left alone. Nothing (both null) when it has no mesh or the plane misses it.
  static Hulls Slice(SceneObject& object, const Vec3& worldPoint, const Vec3& worldNormal,
                     std::shared_ptr<Material> crossSection, const Vec4& capRegion = {0, 0, 1, 1});
};

}  // namespace eng
