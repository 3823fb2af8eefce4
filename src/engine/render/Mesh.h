// Triangle meshes on the CPU: positions, normals, texture coordinates, optional vertex colours
// and index ranges (submeshes, one material each). Backends upload a mesh on first use and again
// after MarkChanged(); meshes are shared between renderers through shared_ptr.
#pragma once

#include "engine/core/Math.h"

#include <cstdint>
#include <vector>

namespace eng {

class Mesh {
 public:
  struct SubMesh {
    uint32_t first = 0;  // first index
    uint32_t count = 0;  // index count (a multiple of 3)
  };

  Mesh();
  ~Mesh();
  Mesh(const Mesh& other);
  Mesh& operator=(const Mesh& other);

  std::vector<Vec3> positions;
  std::vector<Vec3> normals;
  std::vector<Vec2> uvs;
  std::vector<Color32> colors;  // empty means white
  std::vector<uint32_t> indices;
  std::vector<SubMesh> submeshes;  // empty means one submesh over all indices

  // Unique per mesh object; the backends' cache key.
  uint64_t Id() const { return _id; }
  // Bumped by MarkChanged; backends re-upload when it differs from their copy.
  uint32_t Revision() const { return _revision; }
  // Call after editing the arrays: refreshes the bounds and asks backends to re-upload.
  void MarkChanged();

  int SubMeshCount() const { return submeshes.empty() ? 1 : static_cast<int>(submeshes.size()); }
  SubMesh GetSubMesh(int index) const;
  int TriangleCount(int submesh) const { return static_cast<int>(GetSubMesh(submesh).count / 3); }
  int TriangleCount() const { return static_cast<int>(indices.size() / 3); }

  const Vec3& BoundsMin() const { return _boundsMin; }
  const Vec3& BoundsMax() const { return _boundsMax; }
  void RecalculateBounds();
  // Smooth normals from the triangles (area weighted), for meshes built without them.
  void RecalculateNormals();

 private:
  uint64_t _id;
  uint32_t _revision = 0;
  Vec3 _boundsMin{0}, _boundsMax{0};
};

}  // namespace eng
