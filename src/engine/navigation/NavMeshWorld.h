// The one Detour mesh behind NavMesh and the agents. Internal to the navigation folder (it
// brings in Detour).
#pragma once

#include "engine/navigation/NavMesh.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <memory>

namespace eng {

class NavMeshWorld {
 public:
  static NavMeshWorld& Instance();

  NavMeshBakeStatus Bake(const NavMeshBuildInput& input, const NavMeshBuildSettings& settings);
  void Clear();
  // Runs a requested surface bake, if any.
  void Settle();

  bool Ready() const { return _query != nullptr; }
  int PolygonCount() const;
  const dtNavMeshQuery* Query() const { return _query.get(); }
  // Nearest polygon to `point` within a box of half extents; false when none.
  bool Nearest(const Vec3& point, const Vec3& halfExtents, int32_t areaMask, dtPolyRef& ref, Vec3& onMesh) const;
  // Half extents used to find the mesh under an agent or a path end.
  Vec3 AgentExtents() const;
  // A path between two polygons; fills corners (straight path). Returns its status.
  NavMeshPathStatus Path(dtPolyRef startRef, const Vec3& start, dtPolyRef endRef, const Vec3& end, int32_t areaMask,
                         NavMeshPath& path) const;

  NavMeshBakeStatus status = NavMeshBakeStatus::None;
  float bakeMilliseconds = 0;
  uint32_t generation = 1;
  bool pending = false;
  bool fromSurfaces = false;
  NavMeshBuildSettings settings;
  NavMeshBuildSettings pendingSettings;

 private:
  NavMeshWorld() = default;
  void Filter(dtQueryFilter& f, int32_t areaMask) const;

  struct MeshDeleter {
    void operator()(dtNavMesh* m) const { dtFreeNavMesh(m); }
  };
  struct QueryDeleter {
    void operator()(dtNavMeshQuery* q) const { dtFreeNavMeshQuery(q); }
  };
  std::unique_ptr<dtNavMesh, MeshDeleter> _mesh;
  std::unique_ptr<dtNavMeshQuery, QueryDeleter> _query;
};

}  // namespace eng
