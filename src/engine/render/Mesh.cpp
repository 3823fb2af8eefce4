/*
 * Gives each mesh object its own id and keeps bounds and revision in step with its arrays.
 * Backends key their copies by id and compare revisions, so code that edits the arrays directly
 * must finish with MarkChanged().
 */
#include "engine/render/Mesh.h"

#include "engine/render/Renderer.h"

#include <atomic>

namespace eng {

namespace {
uint64_t NextMeshId() {
  static std::atomic<uint64_t> next{1};
  return next++;
}
}  // namespace

Mesh::Mesh() : _id(NextMeshId()) {}

Mesh::~Mesh() {
  // Lets the backend drop what it holds under this id, which is not handed out again.
  if (Renderer* r = Renderer::Current()) r->ForgetMesh(_id);
}

// A copy takes a new id, since the two meshes may be edited apart and must not share a backend
// entry.
Mesh::Mesh(const Mesh& other)
    : positions(other.positions),
      normals(other.normals),
      uvs(other.uvs),
      colors(other.colors),
      indices(other.indices),
      submeshes(other.submeshes),
      _id(NextMeshId()),
      _boundsMin(other._boundsMin),
      _boundsMax(other._boundsMax) {}

Mesh& Mesh::operator=(const Mesh& other) {
  if (this == &other) return *this;
  positions = other.positions;
  normals = other.normals;
  uvs = other.uvs;
  colors = other.colors;
  indices = other.indices;
  submeshes = other.submeshes;
  _boundsMin = other._boundsMin;
  _boundsMax = other._boundsMax;
  // The id stays the same here, so the new revision is what triggers the re-upload.
  ++_revision;
  return *this;
}

void Mesh::MarkChanged() {
  RecalculateBounds();
  ++_revision;
}

Mesh::SubMesh Mesh::GetSubMesh(int index) const {
  if (submeshes.empty()) return {0, static_cast<uint32_t>(indices.size())};
  // An index out of range yields an empty range, which draws nothing.
  if (index < 0 || index >= static_cast<int>(submeshes.size())) return {0, 0};
  return submeshes[index];
}

void Mesh::RecalculateBounds() {
  if (positions.empty()) {
    _boundsMin = _boundsMax = Vec3(0);
    return;
  }
  _boundsMin = _boundsMax = positions[0];
  for (const Vec3& p : positions) {
    _boundsMin = glm::min(_boundsMin, p);
    _boundsMax = glm::max(_boundsMax, p);
  }
}

void Mesh::RecalculateNormals() {
  normals.assign(positions.size(), Vec3(0));
  for (size_t i = 0; i + 2 < indices.size(); i += 3) {
    const uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
    // Front faces wind clockwise seen from outside (left-handed space), so this points out.
    const Vec3 n = glm::cross(positions[b] - positions[a], positions[c] - positions[a]);
    normals[a] += n;
    normals[b] += n;
    normals[c] += n;
  }
  for (Vec3& n : normals) n = Math::Normalized(n);
}

}  // namespace eng
