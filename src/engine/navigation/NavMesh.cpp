/*
 * Static front for the single NavMeshWorld instance. Reads and queries go through W(), which
 * settles the world first so that they see the result of a requested bake. Bake,
 * RequestSurfaceBake, BakePending and Clear use the instance directly, because they set or inspect
 * the pending flag themselves.
 */
#include "engine/navigation/NavMesh.h"

#include "engine/navigation/NavMeshWorld.h"

#include <cmath>

namespace eng {
namespace {

NavMeshWorld& W() {
  NavMeshWorld& w = NavMeshWorld::Instance();
  w.Settle();
  return w;
}

}  // namespace

NavMeshBakeStatus NavMesh::Bake(const NavMeshBuildInput& input, const NavMeshBuildSettings& settings) {
  NavMeshWorld& w = NavMeshWorld::Instance();
  w.pending = false;  // an explicit bake replaces a requested one
  return w.Bake(input, settings);
}

// Only records the request; a later request before the bake overwrites the settings, so the last
// caller's apply.
void NavMesh::RequestSurfaceBake(const NavMeshBuildSettings& settings) {
  NavMeshWorld& w = NavMeshWorld::Instance();
  w.pending = true;
  w.pendingSettings = settings;
}

// Does not settle, so asking never starts the bake.
bool NavMesh::BakePending() { return NavMeshWorld::Instance().pending; }

NavMeshBakeStatus NavMesh::RunPendingBake() { return W().status; }

void NavMesh::Clear() {
  NavMeshWorld& w = NavMeshWorld::Instance();
  // Drops the request as well, so that the next query does not bake a mesh again.
  w.pending = false;
  w.Clear();
}

NavMeshBakeStatus NavMesh::LastBakeStatus() { return W().status; }
float NavMesh::LastBakeMilliseconds() { return W().bakeMilliseconds; }
bool NavMesh::HasMesh() { return W().Ready(); }
const NavMeshBuildSettings& NavMesh::Settings() { return W().settings; }
uint32_t NavMesh::Generation() { return W().generation; }

bool NavMesh::SamplePosition(const Vec3& point, NavMeshHit& hit, float maxDistance, int32_t areaMask) {
  hit = {};
  NavMeshWorld& w = W();
  // Written as a negated comparison so that NaN is rejected along with negative distances.
  if (!w.Ready() || !Math::IsFinite(point) || !(maxDistance >= 0) || !std::isfinite(maxDistance)) return false;
  dtPolyRef ref = 0;
  Vec3 onMesh;
  // Keeps the search box from being empty when maxDistance is 0.
  const Vec3 extents(std::max(maxDistance, 1e-3f));
  if (!w.Nearest(point, extents, areaMask, ref, onMesh)) return false;
  const float d = Math::Distance(point, onMesh);
  // The search volume is a box, so its corners lie beyond the radius: for maxDistance 1, an offset
  // of 0.8 on each axis is about 1.39 away and is refused.
  if (d > maxDistance) return false;
  hit.position = onMesh;
  hit.distance = d;
  hit.hit = true;
  return true;
}

bool NavMesh::CalculatePath(const Vec3& from, const Vec3& to, NavMeshPath& path, int32_t areaMask) {
  path.Clear();
  NavMeshWorld& w = W();
  if (!w.Ready()) return false;
  dtPolyRef a = 0, b = 0;
  Vec3 start, end;
  if (!w.Nearest(from, w.AgentExtents(), areaMask, a, start) || !w.Nearest(to, w.AgentExtents(), areaMask, b, end))
    return false;
  return w.Path(a, start, b, end, areaMask, path) != NavMeshPathStatus::Invalid;
}

int NavMesh::PolygonCount() { return W().PolygonCount(); }

}  // namespace eng
