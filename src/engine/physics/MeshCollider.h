// A static triangle mesh given as vertices (object space) and triangle indices. Both faces of
// every triangle collide. Without a mesh the collider stays out of the world (no error); a mesh
// with indices out of range, a count not divisible by 3, non-finite vertices or no triangle of
// non-zero area is refused with an error naming the object.
#pragma once

#include "engine/physics/Collider.h"

#include <memory>
#include <vector>


namespace eng {

class MeshCollider final : public Collider {
 public:
  MeshCollider();
  ~MeshCollider() override;

  // Returns false (keeping the previous mesh) when the mesh is refused.
  bool SetMesh(std::vector<Vec3> vertices, std::vector<int> indices);
  const std::vector<Vec3>& Vertices() const { return _vertices; }
  const std::vector<int>& Indices() const { return _indices; }

  void AppendWorldTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const override;
  std::unique_ptr<btCollisionShape> BuildShape(const Vec3& lossyScale, std::string& problem) const override;

 protected:
  const char* KindName() const override { return "MeshCollider"; }

 private:
  std::vector<Vec3> _vertices;
  std::vector<int> _indices;
};

}  // namespace eng
