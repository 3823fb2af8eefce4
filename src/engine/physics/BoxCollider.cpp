/*
 * Turns a box, held as a centre and side lengths, into a Bullet shape and into world-space
 * triangles. A bad size is refused when it is set, leaving the old one in place, and is tested
 * again when the shape is built, where the reason goes back to the caller as text beside a null
 * result.
 */
#include "engine/physics/BoxCollider.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/PhysicsWorld.h"

#include <sstream>

namespace eng {
namespace {

// NaN fails the comparisons anyway, but infinity would pass them, hence the finite test.
bool Positive(const Vec3& v) { return Math::IsFinite(v) && v.x > 0 && v.y > 0 && v.z > 0; }

std::string Show(const Vec3& v) {
  std::ostringstream out;
  out << "(" << v.x << ", " << v.y << ", " << v.z << ")";
  return out.str();
}

}  // namespace

void BoxCollider::SetSize(const Vec3& size) {
  if (!Positive(size)) {
    Log::Error(Describe(), ": size ", Show(size), " refused: every side must be positive");
    return;
  }
  _size = size;
  Refresh();
}

std::unique_ptr<btCollisionShape> BoxCollider::BuildShape(const Vec3& lossyScale, std::string& problem) const {
  if (!Positive(_size)) {
    problem = "size " + Show(_size) + " must be positive on every side";
    return nullptr;
  }
  // Bullet wants half extents, and a mirroring scale is negative: side 2 at scale -3 gives 3. A
  // zero scale gives 0 and is refused below.
  const Vec3 half = _size * glm::abs(lossyScale) * 0.5f;
  if (!Positive(half)) {
    problem = "scale " + Show(lossyScale) + " flattens the box";
    return nullptr;
  }
  return std::make_unique<btBoxShape>(ToBt(half));
}

void BoxCollider::AppendWorldTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const {
  const Transform& t = GetTransform();
  // Both arrays are appended to, so the new indices must start after the vertices already there.
  const int base = static_cast<int>(vertices.size());
  const Vec3 h = _size * 0.5f;
  for (int i = 0; i < 8; ++i) {
    // Bits 0, 1 and 2 of i choose the x, y and z side; corner 5 is +x, -y, +z.
    const Vec3 local = _center + Vec3((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z);
    vertices.push_back(t.TransformPoint(local));
  }
  // Faces as corner quads; each triangle is wound so that its normal points out of the box.
  static const int kFaces[6][4] = {{0, 2, 6, 4}, {1, 5, 7, 3}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 6, 7, 5}};
  const Vec3 centre = t.TransformPoint(_center);
  for (const auto& f : kFaces) {
    const int tri[2][3] = {{f[0], f[1], f[2]}, {f[0], f[2], f[3]}};
    for (const auto& tr : tri) {
      const Vec3& a = vertices[base + tr[0]];
      const Vec3& b = vertices[base + tr[1]];
      const Vec3& c = vertices[base + tr[2]];
      const Vec3 n = glm::cross(b - a, c - a);
      // The test decides the winding, not the order in kFaces, because a mirroring transform
      // reverses it. Unmirrored, corners 0, 2, 6 of the -x face give a normal along +x, so they
      // are emitted as 0, 6, 2.
      const bool outward = glm::dot(n, (a + b + c) / 3.0f - centre) > 0;
      indices.push_back(base + tr[0]);
      indices.push_back(base + (outward ? tr[1] : tr[2]));
      indices.push_back(base + (outward ? tr[2] : tr[1]));
    }
  }
}

}  // namespace eng
