// Navigation (Recast/Detour): one navigation mesh per process, baked at run time from the
// colliders of objects marked with NavMeshSurface (or from explicit geometry), with off-mesh links
// (OffMeshLink); nearest-point sampling and path queries; NavMeshAgent plans paths for its owner,
// which moves the body itself. NavigationSystem advances agents in the fixed step.
//
// Y is up. Areas: polygons carry area 0 ("walkable"), links their own area (0..15); an area mask
// has bit n for area n. A bake replaces the previous mesh; a bake that finds nothing walkable
// leaves no mesh, and every query then answers none.
#pragma once

#include "engine/core/Math.h"
#include "engine/navigation/NavMeshBuildSettings.h"

#include <cstdint>
#include <vector>

namespace eng {

inline constexpr int32_t kAllAreas = -1;

enum class NavMeshBakeStatus : int32_t {
  None = 0,                // nothing baked yet, or cleared
  Success = 1,
  NoWalkableGeometry = 2,  // no triangle, or nothing an agent can stand on
  Failed = 3,              // bad settings or geometry, or Recast/Detour refused (logged)
};

enum class NavMeshPathStatus : int32_t {
  Complete = 0,  // reaches the destination
  Partial = 1,   // ends at the reachable point nearest the destination
  Invalid = 2,   // no path (off the mesh, or no mesh)
};

struct NavMeshHit {
  Vec3 position{0};
  float distance = 0;
  bool hit = false;
};

struct NavMeshPath {
  NavMeshPathStatus status = NavMeshPathStatus::Invalid;
  // From the start (snapped onto the mesh) to the end; the start and end of an off-mesh link
  // are two consecutive corners, the first flagged in `offMeshLinkStart`.
  std::vector<Vec3> corners;
  std::vector<bool> offMeshLinkStart;
  void Clear() {
    status = NavMeshPathStatus::Invalid;
    corners.clear();
    offMeshLinkStart.clear();
  }
};

// An authored connection between two points that the walkable surface does not join (a jump, a
// drop, a ladder).
struct NavMeshLinkData {
  Vec3 start{0};
  Vec3 end{0};
  float radius = 0;        // how near a point must be to use the link; 0 = the agent radius
  bool bidirectional = true;
  int32_t area = 0;
};

// Explicit bake input: world-space triangles (indices into vertices, any winding: both faces are
// considered) and links.
struct NavMeshBuildInput {
  std::vector<Vec3> vertices;
  std::vector<int> indices;
  std::vector<NavMeshLinkData> links;
};

class NavMesh {
 public:
  // Bakes now from explicit geometry, replacing the current mesh.
  static NavMeshBakeStatus Bake(const NavMeshBuildInput& input, const NavMeshBuildSettings& settings);
  // Asks for a bake of every enabled NavMeshSurface together (with these settings); it runs once,
  // at the next query, agent step or BakePending, however many surfaces asked.
  static void RequestSurfaceBake(const NavMeshBuildSettings& settings);
  static bool BakePending();
  // Runs a requested bake now; returns its status (or the last one when none was pending).
  static NavMeshBakeStatus RunPendingBake();
  static void Clear();

  static NavMeshBakeStatus LastBakeStatus();
  static float LastBakeMilliseconds();
  static bool HasMesh();
  static const NavMeshBuildSettings& Settings();
  // Changes with every bake or clear (agents re-place themselves when it changes).
  static uint32_t Generation();

  // The nearest point of the mesh within maxDistance of `point`.
  static bool SamplePosition(const Vec3& point, NavMeshHit& hit, float maxDistance, int32_t areaMask = kAllAreas);
  // A path between two points near the mesh. True when a (complete or partial) path was found.
  static bool CalculatePath(const Vec3& from, const Vec3& to, NavMeshPath& path, int32_t areaMask = kAllAreas);
  // Number of polygons of the current mesh (diagnostics, tests).
  static int PolygonCount();
};

}  // namespace eng
