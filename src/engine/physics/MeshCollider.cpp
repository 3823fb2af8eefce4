/*
 * Stores a checked triangle mesh and turns it into a Bullet triangle shape for physics or into
 * world-space triangles for the caller. SetMesh accepts data only after Check passes, so
 * BuildShape and AppendWorldTriangles can index the vertices without checking again. Refresh then
 * brings the world up to date with the stored mesh.
 */
#include "engine/physics/MeshCollider.h"

#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"

namespace eng {
namespace {

// The triangle data must outlive the shape built on it, so the shape owns it.
struct MeshData {
  // 32-bit indices, and three rather than four floats per vertex.
  btTriangleMesh mesh{true, false};
};

// Returns an empty string when the mesh is usable, otherwise the reason. Each triangle's indices
// are checked before its vertices are read.
std::string Check(const std::vector<Vec3>& vertices, const std::vector<int>& indices) {
  if (indices.size() % 3 != 0) return "index count " + std::to_string(indices.size()) + " is not a multiple of 3";
  for (const Vec3& v : vertices)
    if (!Math::IsFinite(v)) return "a vertex is not finite";
  bool area = false;
  for (size_t i = 0; i < indices.size(); i += 3) {
    for (size_t k = 0; k < 3; ++k)
      if (indices[i + k] < 0 || static_cast<size_t>(indices[i + k]) >= vertices.size())
        return "index " + std::to_string(indices[i + k]) + " is outside the " + std::to_string(vertices.size()) +
               " vertices";
    const Vec3& a = vertices[indices[i]];
    const Vec3& b = vertices[indices[i + 1]];
    const Vec3& c = vertices[indices[i + 2]];
    // The cross product's length is twice the area, so the limit on its square means an area of
    // about 5e-7. One such triangle is enough; degenerate ones beside it are kept.
    area |= Math::SqrMagnitude(glm::cross(b - a, c - a)) > 1e-12f;
  }
  if (!area) return "it has no triangle with an area";
  return {};
}

}  // namespace

MeshCollider::MeshCollider() = default;
MeshCollider::~MeshCollider() = default;

bool MeshCollider::SetMesh(std::vector<Vec3> vertices, std::vector<int> indices) {
  const std::string problem = Check(vertices, indices);
  if (!problem.empty()) {
    Log::Error(Describe(), ": mesh refused: ", problem);
    return false;
  }
  _vertices = std::move(vertices);
  _indices = std::move(indices);
  Refresh();
  return true;
}

std::unique_ptr<btCollisionShape> MeshCollider::BuildShape(const Vec3& lossyScale, std::string& problem) const {
  if (_indices.empty()) return nullptr;  // no mesh yet: out of the world, nothing to report
  // One zero axis makes the product zero, so (1, 0, 1) is refused; mirrored scales pass through
  // abs.
  if (!Math::IsFinite(lossyScale) || std::abs(lossyScale.x * lossyScale.y * lossyScale.z) < 1e-12f) {
    problem = "its scale flattens the mesh";
    return nullptr;
  }
  // MeshData comes first among the bases, so the triangles exist before Bullet builds its tree
  // over them and are destroyed after the shape that points to them.
  struct Shape final : private MeshData, public btBvhTriangleMeshShape {
    Shape(const std::vector<Vec3>& v, const std::vector<int>& idx, const Vec3& s)
        : MeshData(), btBvhTriangleMeshShape(Filled(mesh, v, idx, s), true) {}
    static btTriangleMesh* Filled(btTriangleMesh& m, const std::vector<Vec3>& v, const std::vector<int>& idx,
                                  const Vec3& s) {
      // The scale is baked into the vertices, so another scale needs a new shape. The final false
      // turns off the search for duplicate vertices.
      for (size_t i = 0; i < idx.size(); i += 3)
        m.addTriangle(ToBt(v[idx[i]] * s), ToBt(v[idx[i + 1]] * s), ToBt(v[idx[i + 2]] * s), false);
      return &m;
    }
  };
  return std::make_unique<Shape>(_vertices, _indices, lossyScale);
}

void MeshCollider::AppendWorldTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const {
  const Transform& t = GetTransform();
  // Offsets the indices past what the caller already has: with 4 vertices present, local index 2
  // becomes 6.
  const int base = static_cast<int>(vertices.size());
  for (const Vec3& v : _vertices) vertices.push_back(t.TransformPoint(v + _center));
  for (int i : _indices) indices.push_back(base + i);
}

}  // namespace eng
