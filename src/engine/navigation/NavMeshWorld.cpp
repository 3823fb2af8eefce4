/*
 * Bakes triangles and off-mesh links into a Detour mesh and answers nearest-point and path queries
 * on it. Bake is a chain in which each stage feeds the next: voxels, filtered and eroded floor,
 * regions, contours, polygons, Detour data. The old mesh and query are dropped first and the new
 * pair is stored only at the end, so a query meets a finished mesh or none. Nearest and Path do
 * not run a requested bake, so callers go through Settle first. Area masks work through the
 * polygon flags that Bake writes and Filter selects.
 */
#include "engine/navigation/NavMeshWorld.h"

#include "engine/core/Log.h"
#include "engine/navigation/NavMeshSurface.h"

#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string_view>
#include <vector>

namespace eng {
namespace {

// The longest chain of polygons one search returns; a longer route is cut there and reported as
// partial.
constexpr int kMaxPathPolys = 512;
constexpr int kMaxCorners = 256;
// The node pool of the path search. When it runs out, Detour returns the best route found so far,
// which Path reports as partial.
constexpr int kMaxNodes = 4096;
// More voxels than this in one solo mesh is a content error, not a bake.
constexpr long long kMaxCells = 16LL * 1024 * 1024;

// Recast's messages into our log.
class Context final : public rcContext {
 public:
  // Turns logging on in the base class, without which doLog would not be called.
  Context() : rcContext(true) {}

 protected:
  void doLog(const rcLogCategory category, const char* msg, const int) override {
    if (category == RC_LOG_ERROR)
      Log::Error("Navigation bake: ", msg);
    else if (category == RC_LOG_WARNING && std::string_view(msg).starts_with("rcBuildContours: Expanding max contours"))
      Log::Info("Navigation bake: ", msg);  // a buffer grown, not a fault: rooms with many walls do it
    else if (category == RC_LOG_WARNING)
      Log::Warning("Navigation bake: ", msg);
  }
};

// Recast objects must go back through their own free functions. Owning each stage this way lets
// Bake return early at any point without leaking.
template <class T, void (*Free)(T*)>
struct Freer {
  void operator()(T* p) const { Free(p); }
};
using Heightfield = std::unique_ptr<rcHeightfield, Freer<rcHeightfield, rcFreeHeightField>>;
using Compact = std::unique_ptr<rcCompactHeightfield, Freer<rcCompactHeightfield, rcFreeCompactHeightfield>>;
using Contours = std::unique_ptr<rcContourSet, Freer<rcContourSet, rcFreeContourSet>>;
using PolyMesh = std::unique_ptr<rcPolyMesh, Freer<rcPolyMesh, rcFreePolyMesh>>;
using DetailMesh = std::unique_ptr<rcPolyMeshDetail, Freer<rcPolyMeshDetail, rcFreePolyMeshDetail>>;

bool Positive(float v) { return std::isfinite(v) && v > 0; }

// Returns the first problem found, or an empty string when there is none. A cell size of 0 is
// accepted because Bake then derives one from the radius.
std::string CheckSettings(const NavMeshBuildSettings& s) {
  if (!Positive(s._agentRadius)) return "agent radius must be positive";
  if (!Positive(s._agentHeight)) return "agent height must be positive";
  if (!std::isfinite(s._agentClimb) || s._agentClimb < 0) return "agent climb must not be negative";
  if (!std::isfinite(s._agentSlope) || s._agentSlope < 0 || s._agentSlope > 89) return "agent slope must be 0..89 degrees";
  if (!std::isfinite(s._cellSize) || s._cellSize < 0 || !std::isfinite(s._cellHeight) || s._cellHeight < 0)
    return "cell sizes must not be negative";
  return {};
}

}  // namespace

NavMeshWorld& NavMeshWorld::Instance() {
  static NavMeshWorld* world = new NavMeshWorld();  // lives for the whole process
  return *world;
}

void NavMeshWorld::Clear() {
  // The query holds a pointer to the mesh, so it goes first.
  _query.reset();
  _mesh.reset();
  status = NavMeshBakeStatus::None;
  fromSurfaces = false;
  ++generation;
}

NavMeshBakeStatus NavMeshWorld::Bake(const NavMeshBuildInput& input, const NavMeshBuildSettings& s) {
  const auto started = std::chrono::steady_clock::now();
  // Dropped before the input is checked: a failed bake leaves no mesh instead of an outdated one,
  // and the generation changes whatever the result.
  _query.reset();
  _mesh.reset();
  fromSurfaces = false;
  ++generation;
  settings = s;
  // Each return below goes through this, so failures record their status and time too.
  auto finish = [&](NavMeshBakeStatus result) {
    status = result;
    bakeMilliseconds = std::chrono::duration<float, std::milli>(std::chrono::steady_clock::now() - started).count();
    return result;
  };

  if (const std::string problem = CheckSettings(s); !problem.empty()) {
    Log::Error("Navigation bake: ", problem);
    return finish(NavMeshBakeStatus::Failed);
  }
  const int nv = static_cast<int>(input.vertices.size());
  if (input.indices.size() % 3 != 0) {
    Log::Error("Navigation bake: index count ", input.indices.size(), " is not a multiple of 3");
    return finish(NavMeshBakeStatus::Failed);
  }
  // One NaN or infinite vertex would spoil the bounds, and with them the grid size.
  for (const Vec3& v : input.vertices)
    if (!Math::IsFinite(v)) {
      Log::Error("Navigation bake: a vertex is not finite");
      return finish(NavMeshBakeStatus::Failed);
    }
  // Recast reads vertices through these indices without checking them.
  for (int i : input.indices)
    if (i < 0 || i >= nv) {
      Log::Error("Navigation bake: index ", i, " is outside the ", nv, " vertices");
      return finish(NavMeshBakeStatus::Failed);
    }
  const int nt = static_cast<int>(input.indices.size() / 3);
  // Past this point there is at least one vertex, since indices without vertices were refused
  // above; taking the address of the first one relies on it.
  if (nt == 0) return finish(NavMeshBakeStatus::NoWalkableGeometry);

  // Both faces count: mark every triangle a second time with the other winding, so that authored
  // floors walk whichever way their triangles turn. Rasterising is the same for both windings,
  // so each triangle is rasterised once, walkable when either face is.
  std::vector<int> tris(input.indices.begin(), input.indices.end());
  tris.reserve(tris.size() * 2);
  // Swapping two corners reverses the normal: 0, 1, 2 becomes 0, 2, 1. The copy of triangle t
  // lands at nt + t, which the merging of areas below depends on.
  for (int t = 0; t < nt; ++t) {
    tris.push_back(input.indices[t * 3]);
    tris.push_back(input.indices[t * 3 + 2]);
    tris.push_back(input.indices[t * 3 + 1]);
  }
  const int ntAll = nt * 2;
  const float* verts = &input.vertices[0].x;
  // Recast reads the vertices in place as a flat float array, so Vec3 must have no padding.
  static_assert(sizeof(Vec3) == 3 * sizeof(float));

  // A radius of 0.5 gives cells 0.25 wide and 0.125 high when both sizes are left at 0.
  const float cs = s._cellSize > 0 ? s._cellSize : s._agentRadius / 2;
  const float ch = s._cellHeight > 0 ? s._cellHeight : cs / 2;
  rcConfig cfg{};
  cfg.cs = cs;
  cfg.ch = ch;
  cfg.walkableSlopeAngle = s._agentSlope;
  // Height and radius round up and climb rounds down, so the voxel agent is never smaller or
  // better at climbing than the one asked for. With the default settings this gives 16, 3 and 2
  // voxels; the climb of 0.4 becomes 0.375.
  cfg.walkableHeight = static_cast<int>(std::ceil(s._agentHeight / ch));
  cfg.walkableClimb = static_cast<int>(std::floor(s._agentClimb / ch));
  cfg.walkableRadius = static_cast<int>(std::ceil(s._agentRadius / cs));
  cfg.maxEdgeLen = static_cast<int>(s._edgeMaxLength / cs);
  cfg.maxSimplificationError = s._edgeMaxError;
  // Square metres become cell counts: with cells 0.25 wide, 2 square metres are 32 cells. Negative
  // areas count as 0.
  cfg.minRegionArea = static_cast<int>(std::max(0.0f, s._minRegionArea) / (cs * cs));
  cfg.mergeRegionArea = static_cast<int>(std::max(0.0f, s._mergeRegionArea) / (cs * cs));
  cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
  // Zero turns the extra height sampling off; a distance of 6 voxels with cells 0.25 wide becomes
  // 1.5.
  cfg.detailSampleDist = s._detailSampleDistance < 0.9f ? 0 : cs * s._detailSampleDistance;
  cfg.detailSampleMaxError = ch * s._detailSampleMaxError;
  rcCalcBounds(verts, nv, cfg.bmin, cfg.bmax);
  // Headroom above the highest floor, so the top of the bounds does not cut agents' height.
  cfg.bmax[1] += s._agentHeight;
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
  // Multiplied in 64 bits so that a huge grid cannot overflow before the comparison. Geometry
  // narrower than half a cell rounds to a width or height of 0.
  if (static_cast<long long>(cfg.width) * cfg.height > kMaxCells || cfg.width <= 0 || cfg.height <= 0) {
    Log::Error("Navigation bake: ", cfg.width, " x ", cfg.height, " cells is too large; raise the cell size");
    return finish(NavMeshBakeStatus::Failed);
  }

  Context ctx;
  Heightfield hf(rcAllocHeightfield());
  if (!hf || !rcCreateHeightfield(&ctx, *hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
    return finish(NavMeshBakeStatus::Failed);
  // Zero means not walkable. The marking call only sets triangles that are shallow enough and
  // leaves the others as they are.
  std::vector<unsigned char> areas(ntAll, 0);
  rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts, nv, tris.data(), ntAll, areas.data());
  // Of the two windings at most one faces up, so the larger value is the walkable one if there is
  // any.
  for (int t = 0; t < nt; ++t) areas[t] = std::max(areas[t], areas[nt + t]);
  if (!rcRasterizeTriangles(&ctx, verts, nv, tris.data(), areas.data(), nt, *hf, cfg.walkableClimb))
    return finish(NavMeshBakeStatus::Failed);
  // This filter adds floor by making low obstacles such as kerbs walkable. The next two take floor
  // away at ledges and under low ceilings, so they also judge what was added here.
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *hf);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *hf);

  Compact chf(rcAllocCompactHeightfield());
  if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf, *chf))
    return finish(NavMeshBakeStatus::Failed);
  // The compact form replaces the voxel field, and freeing it now lowers the peak memory.
  hf.reset();
  // Pulls the floor back from walls and edges by the agent radius, which is what lets later
  // queries treat the agent as a point.
  if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return finish(NavMeshBakeStatus::Failed);
  if (chf->spanCount == 0) return finish(NavMeshBakeStatus::NoWalkableGeometry);
  bool regions = false;
  switch (s._partition) {
    case NavMeshBuildSettings::Partition::Monotone:
      regions = rcBuildRegionsMonotone(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea);
      break;
    case NavMeshBuildSettings::Partition::Layers:
      regions = rcBuildLayerRegions(&ctx, *chf, 0, cfg.minRegionArea);
      // Layers takes no merge area, so that setting has no effect with this partition.
      break;
    default:
      // Watershed grows its regions from the distance field, so that must be built first; the
      // other two do not need it.
      regions = rcBuildDistanceField(&ctx, *chf) && rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea);
  }
  if (!regions) return finish(NavMeshBakeStatus::Failed);

  Contours cset(rcAllocContourSet());
  if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset))
    return finish(NavMeshBakeStatus::Failed);
  // Floor that was eroded away or dropped as too small shows up here as no contours, and counts as
  // nothing walkable instead of a failure.
  if (cset->nconts == 0) return finish(NavMeshBakeStatus::NoWalkableGeometry);
  PolyMesh pmesh(rcAllocPolyMesh());
  if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh)) return finish(NavMeshBakeStatus::Failed);
  if (pmesh->npolys == 0) return finish(NavMeshBakeStatus::NoWalkableGeometry);
  DetailMesh dmesh(rcAllocPolyMeshDetail());
  // Samples heights from the compact field, which therefore has to live until this call.
  if (!dmesh || !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh))
    return finish(NavMeshBakeStatus::Failed);

  // Area 0 is walkable; flags must be non-zero or no filter lets a polygon through.
  for (int i = 0; i < pmesh->npolys; ++i) {
    // Recast's walkable value is 63, far outside a 16-bit flag. As area 0 it gets flag 1, which is
    // bit 0 of an area mask.
    pmesh->areas[i] = pmesh->areas[i] == RC_WALKABLE_AREA ? 0 : pmesh->areas[i];
    pmesh->flags[i] = static_cast<unsigned short>(1u << pmesh->areas[i]);
  }

  std::vector<float> linkVerts;
  std::vector<float> linkRadii;
  std::vector<unsigned char> linkDirs, linkAreas;
  std::vector<unsigned short> linkFlags;
  std::vector<unsigned int> linkIds;
  for (size_t i = 0; i < input.links.size(); ++i) {
    const NavMeshLinkData& l = input.links[i];
    // The area becomes a bit in 16-bit flags, hence the limit of 15. A skipped link adds to none
    // of the arrays, which keeps them in step.
    if (!Math::IsFinite(l.start) || !Math::IsFinite(l.end) || l.area < 0 || l.area > 15) {
      Log::Warning("Navigation bake: off-mesh link ", i, " has a non-finite end or an area outside 0..15; skipped");
      continue;
    }
    linkVerts.insert(linkVerts.end(), {l.start.x, l.start.y, l.start.z, l.end.x, l.end.y, l.end.z});
    linkRadii.push_back(l.radius > 0 ? l.radius : s._agentRadius);
    linkDirs.push_back(l.bidirectional ? DT_OFFMESH_CON_BIDIR : 0);
    linkAreas.push_back(static_cast<unsigned char>(l.area));
    linkFlags.push_back(static_cast<unsigned short>(1u << l.area));
    // The id is the index in the input, so it still names the right link after others were
    // skipped.
    linkIds.push_back(static_cast<unsigned int>(i));
  }

  dtNavMeshCreateParams params{};
  params.verts = pmesh->verts;
  params.vertCount = pmesh->nverts;
  params.polys = pmesh->polys;
  params.polyAreas = pmesh->areas;
  params.polyFlags = pmesh->flags;
  params.polyCount = pmesh->npolys;
  params.nvp = pmesh->nvp;
  params.detailMeshes = dmesh->meshes;
  params.detailVerts = dmesh->verts;
  params.detailVertsCount = dmesh->nverts;
  params.detailTris = dmesh->tris;
  params.detailTriCount = dmesh->ntris;
  // Without links these pointers may be null; the count of 0 keeps Detour from reading them.
  params.offMeshConVerts = linkVerts.data();
  params.offMeshConRad = linkRadii.data();
  params.offMeshConDir = linkDirs.data();
  params.offMeshConAreas = linkAreas.data();
  params.offMeshConFlags = linkFlags.data();
  params.offMeshConUserID = linkIds.data();
  params.offMeshConCount = static_cast<int>(linkRadii.size());
  params.walkableHeight = s._agentHeight;
  params.walkableRadius = s._agentRadius;
  params.walkableClimb = s._agentClimb;
  rcVcopy(params.bmin, pmesh->bmin);
  rcVcopy(params.bmax, pmesh->bmax);
  params.cs = cfg.cs;
  params.ch = cfg.ch;
  params.buildBvTree = true;
  unsigned char* data = nullptr;
  int size = 0;
  // Detour copies all it needs into data, so the arrays above may go afterwards. Its vertex
  // indices have 16 bits, so a mesh of 65535 vertices or more is refused here.
  if (!dtCreateNavMeshData(&params, &data, &size)) {
    Log::Error("Navigation bake: Detour could not build the mesh data (", pmesh->nverts, " vertices)");
    return finish(NavMeshBakeStatus::Failed);
  }
  std::unique_ptr<dtNavMesh, MeshDeleter> mesh(dtAllocNavMesh());
  // With this flag the mesh owns data once init succeeds and frees it with itself; until then it
  // belongs to this function.
  if (!mesh || dtStatusFailed(mesh->init(data, size, DT_TILE_FREE_DATA))) {
    dtFree(data);
    Log::Error("Navigation bake: Detour could not load the mesh");
    return finish(NavMeshBakeStatus::Failed);
  }
  std::unique_ptr<dtNavMeshQuery, QueryDeleter> query(dtAllocNavMeshQuery());
  if (!query || dtStatusFailed(query->init(mesh.get(), kMaxNodes))) return finish(NavMeshBakeStatus::Failed);
  // Moving the owner does not move the mesh object, so the pointer held by the query stays valid.
  _mesh = std::move(mesh);
  _query = std::move(query);
  return finish(NavMeshBakeStatus::Success);
}

void NavMeshWorld::Settle() {
  if (!pending) return;
  // Cleared before the bake, so a failing one is not run again at every query.
  pending = false;
  NavMeshBuildInput input;
  std::vector<const void*> taken;
  for (const NavMeshSurface* s : NavMeshSurface::All()) s->Gather(input.vertices, input.indices, input.links, taken);
  const NavMeshBakeStatus result = Bake(input, pendingSettings);
  // Bake resets this flag, so it can only be set afterwards.
  fromSurfaces = true;
  if (result == NavMeshBakeStatus::NoWalkableGeometry)
    Log::Warning("Navigation bake: the surfaces hold no walkable geometry");
}

int NavMeshWorld::PolygonCount() const {
  if (!_mesh) return 0;
  int n = 0;
  const dtNavMesh& m = *_mesh;
  for (int i = 0; i < m.getMaxTiles(); ++i) {
    const dtMeshTile* tile = m.getTile(i);
    // Tile slots that hold no data have no header.
    if (!tile || !tile->header) continue;
    // Off-mesh links are stored as polygons too, and only ground ones are counted.
    for (int p = 0; p < tile->header->polyCount; ++p) n += tile->polys[p].getType() == DT_POLYTYPE_GROUND;
  }
  return n;
}

Vec3 NavMeshWorld::AgentExtents() const {
  const float r = std::max(settings._agentRadius * 2, 0.5f);
  return {r, std::max(settings._agentHeight, 1.0f), r};
}

void NavMeshWorld::Filter(dtQueryFilter& f, int32_t areaMask) const {
  // A polygon passes when its flags share a bit with the mask: 5 admits areas 0 and 2, and -1
  // admits all sixteen.
  f.setIncludeFlags(static_cast<unsigned short>(static_cast<uint32_t>(areaMask) & 0xffffu));
  f.setExcludeFlags(0);
}

bool NavMeshWorld::Nearest(const Vec3& point, const Vec3& halfExtents, int32_t areaMask, dtPolyRef& ref,
                           Vec3& onMesh) const {
  ref = 0;
  if (!_query || !Math::IsFinite(point)) return false;
  dtQueryFilter f;
  Filter(f, areaMask);
  float nearest[3];
  // Detour also reports success when the box holds no matching polygon and then leaves the
  // reference at 0, so both are tested.
  if (dtStatusFailed(_query->findNearestPoly(&point.x, &halfExtents.x, &f, &ref, nearest)) || ref == 0) return false;
  onMesh = {nearest[0], nearest[1], nearest[2]};
  return true;
}

NavMeshPathStatus NavMeshWorld::Path(dtPolyRef startRef, const Vec3& start, dtPolyRef endRef, const Vec3& end,
                                     int32_t areaMask, NavMeshPath& path) const {
  path.Clear();
  if (!_query || !startRef || !endRef) return NavMeshPathStatus::Invalid;
  dtQueryFilter f;
  Filter(f, areaMask);
  dtPolyRef polys[kMaxPathPolys];
  int count = 0;
  const dtStatus st = _query->findPath(startRef, endRef, &start.x, &end.x, &f, polys, &count, kMaxPathPolys);
  if (dtStatusFailed(st) || count == 0) return NavMeshPathStatus::Invalid;
  // An unreachable destination is not a failure for Detour: the chain ends at the polygon it found
  // closest, so the last entry tells whether the goal was reached.
  const bool partial = dtStatusDetail(st, DT_PARTIAL_RESULT) || polys[count - 1] != endRef;
  Vec3 goal = end;
  // The corners must stay inside the chain of polygons, so the goal moves to the point of its last
  // polygon nearest the destination.
  if (polys[count - 1] != endRef) _query->closestPointOnPoly(polys[count - 1], &end.x, &goal.x, nullptr);
  float corners[kMaxCorners * 3];
  unsigned char flags[kMaxCorners];
  dtPolyRef refs[kMaxCorners];
  int n = 0;
  if (dtStatusFailed(_query->findStraightPath(&start.x, &goal.x, polys, count, corners, flags, refs, &n, kMaxCorners)) ||
      n == 0)
    return NavMeshPathStatus::Invalid;
  for (int i = 0; i < n; ++i) {
    path.corners.push_back({corners[i * 3], corners[i * 3 + 1], corners[i * 3 + 2]});
    // One flag is added per corner, so a single index serves both lists.
    path.offMeshLinkStart.push_back((flags[i] & DT_STRAIGHTPATH_OFFMESH_CONNECTION) != 0);
  }
  path.status = partial ? NavMeshPathStatus::Partial : NavMeshPathStatus::Complete;
  return path.status;
}

}  // namespace eng
