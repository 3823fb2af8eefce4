// Bake time of a dungeon-sized level (20 rooms on a 5 x 4 grid joined by corridors, walls with
// doorways, pillars) and the cost of a path query across it.
#include "engine/navigation/NavMesh.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

using namespace eng;

constexpr int kColumns = 5;
constexpr int kRows = 4;
constexpr float kPitch = 24;   // room centre spacing
constexpr float kRoom = 14;    // room side
constexpr float kDoor = 3;     // corridor and doorway width

// Appends 8 vertices and 12 triangles, with base shifting the indices past the boxes already
// there. Bits 0, 1 and 2 of the corner number choose hi for x, y and z, so corner 5 is (hi.x,
// lo.y, hi.z).
void AddBox(NavMeshBuildInput& in, const Vec3& lo, const Vec3& hi) {
  const int base = static_cast<int>(in.vertices.size());
  for (int i = 0; i < 8; ++i)
    in.vertices.push_back({(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z});
  // All faces wind alike: for each, the cross product of the first two edges points into the box
  // (down for the top face 2, 3, 7). Keep the corner order when editing.
  static const int kFaces[6][4] = {{0, 2, 6, 4}, {1, 5, 7, 3}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 6, 7, 5}};
  for (const auto& f : kFaces)
    for (int t : {f[0], f[1], f[2], f[0], f[2], f[3]}) in.indices.push_back(base + t);
}

// A wall along x (alongX) or z from a to b at fixed other coordinate, with a centred doorway.
void AddWall(NavMeshBuildInput& in, bool alongX, float fixed, float a, float b, bool door) {
  const float mid = (a + b) / 2;
  auto seg = [&](float s, float e) {
    // Drops a piece without length, as when a wall is no longer than its doorway.
    if (e - s < 0.01f) return;
    if (alongX)
      AddBox(in, {s, 0, fixed - 0.25f}, {e, 3, fixed + 0.25f});
    else
      AddBox(in, {fixed - 0.25f, 0, s}, {fixed + 0.25f, 3, e});
  };
  if (door) {
    // A room wall from -7 to 7 becomes -7 to -1.5 and 1.5 to 7.
    seg(a, mid - kDoor / 2);
    seg(mid + kDoor / 2, b);
  } else {
    seg(a, b);
  }
}

NavMeshBuildInput Level() {
  NavMeshBuildInput in;
  std::mt19937 rng(3);
  std::uniform_real_distribution<float> u(-4, 4);
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kColumns; ++c) {
      const float cx = c * kPitch, cz = r * kPitch, h = kRoom / 2;
      AddBox(in, {cx - h, -1, cz - h}, {cx + h, 0, cz + h});  // floor
      // Doorways open only toward a neighbour that exists, so the level's outer walls stay closed.
      const bool east = c + 1 < kColumns, west = c > 0, north = r + 1 < kRows, south = r > 0;
      AddWall(in, true, cz + h, cx - h, cx + h, north);
      AddWall(in, true, cz - h, cx - h, cx + h, south);
      AddWall(in, false, cx + h, cz - h, cz + h, east);
      AddWall(in, false, cx - h, cz - h, cz + h, west);
      for (int p = 0; p < 4; ++p) {  // pillars and props
        // An offset of up to 4 plus a half width of 0.5 keeps pillars within 4.5 of the centre
        // lines.
        const float px = cx + u(rng), pz = cz + u(rng);
        AddBox(in, {px - 0.5f, 0, pz - 0.5f}, {px + 0.5f, 2, pz + 0.5f});
      }
      // Corridors are added to the east and north only; doing all four sides would add each one
      // twice.
      if (east) {  // corridor floor and walls to the east neighbour
        AddBox(in, {cx + h, -1, cz - kDoor / 2}, {cx + kPitch - h, 0, cz + kDoor / 2});
        // Centred 1.75 off the axis and 0.5 thick, so the inner face lies at 1.5 and the full
        // width of 3 stays free.
        AddWall(in, true, cz + kDoor / 2 + 0.25f, cx + h, cx + kPitch - h, false);
        AddWall(in, true, cz - kDoor / 2 - 0.25f, cx + h, cx + kPitch - h, false);
      }
      if (north) {
        AddBox(in, {cx - kDoor / 2, -1, cz + h}, {cx + kDoor / 2, 0, cz + kPitch - h});
        AddWall(in, false, cx + kDoor / 2 + 0.25f, cz + h, cz + kPitch - h, false);
        AddWall(in, false, cx - kDoor / 2 - 0.25f, cz + h, cz + kPitch - h, false);
      }
    }
  return in;
}

void Bake(benchmark::State& state) {
  const NavMeshBuildInput in = Level();
  NavMeshBuildSettings s;
  s._agentRadius = 0.5f;
  // The argument is cells per agent radius: 2 gives cells of 0.25, 3 about 0.167.
  s._cellSize = s._agentRadius / static_cast<float>(state.range(0));
  for (auto _ : state) {
    if (NavMesh::Bake(in, s) != NavMeshBakeStatus::Success) state.SkipWithError("bake failed");
  }
  state.counters["polygons"] = NavMesh::PolygonCount();
  state.counters["triangles"] = static_cast<double>(in.indices.size() / 3);
}
BENCHMARK(Bake)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

void PathAcrossTheLevel(benchmark::State& state) {
  NavMeshBuildSettings s;
  // Baked here, outside the timing, because the mesh is static state that the Bake benchmark also
  // replaces.
  if (NavMesh::Bake(Level(), s) != NavMeshBakeStatus::Success) {
    state.SkipWithError("bake failed");
    return;
  }
  // Random pairs of room centres (offset from the pillars' area).
  std::mt19937 rng(5);
  std::uniform_int_distribution<int> room(0, kColumns * kRows - 1);
  std::vector<std::pair<Vec3, Vec3>> pairs;
  for (int i = 0; i < 256; ++i) {
    const int a = room(rng), b = room(rng);
    // Room 7 is column 2, row 1, centre (48, 24). Start and end lie 5.5 off in opposite corners,
    // beyond the pillars' 4.5, so even a pair within one room has a distance to cover.
    pairs.push_back({{(a % kColumns) * kPitch + 5.5f, 0, (a / kColumns) * kPitch + 5.5f},
                     {(b % kColumns) * kPitch - 5.5f, 0, (b / kColumns) * kPitch - 5.5f}});
  }
  NavMeshPath path;
  size_t i = 0, complete = 0;
  for (auto _ : state) {
    const auto& p = pairs[i++ % pairs.size()];
    NavMesh::CalculatePath(p.first, p.second, path);
    complete += path.status == NavMeshPathStatus::Complete;
  }
  // By now i equals the number of queries, so this is the share with a complete path, 1 at best.
  state.counters["complete"] = static_cast<double>(complete) / static_cast<double>(i);
}
BENCHMARK(PathAcrossTheLevel)->Unit(benchmark::kMicrosecond);

}  // namespace
