// Procedural meshes and mesh combining. All meshes are centred on the origin, y up; closed
// shapes wind clockwise seen from outside (front faces) with outward normals.
#pragma once

#include "engine/render/Mesh.h"

#include <memory>
#include <vector>

namespace eng::MeshBuilder {

std::shared_ptr<Mesh> Box(const Vec3& size = Vec3(1));
std::shared_ptr<Mesh> Sphere(float radius = 0.5f, int segments = 24, int rings = 12);
// `height` is the whole height, caps included (at least 2 * radius).
std::shared_ptr<Mesh> Capsule(float radius = 0.5f, float height = 2, int segments = 24, int rings = 6);
std::shared_ptr<Mesh> Cylinder(float radius = 0.5f, float height = 2, int segments = 24);
// A floor on the xz plane facing up, `subdivisions` cells along each side.
std::shared_ptr<Mesh> Plane(float width = 10, float depth = 10, int subdivisions = 1);
// A quad on the xy plane facing -z (towards a camera looking along +z).
std::shared_ptr<Mesh> Quad(float width = 1, float height = 1);

struct CombineInstance {
  const Mesh* mesh = nullptr;
  Mat4 transform{1};
  int materialIndex = 0;  // submesh of the result this part goes to
};
// One mesh from several. Parts with the same materialIndex share a submesh; the result has
// (highest materialIndex + 1) submeshes. Mirrored transforms keep their faces outward.
std::shared_ptr<Mesh> Combine(const std::vector<CombineInstance>& parts);

}  // namespace eng::MeshBuilder
