/*
 * Cuts a triangle mesh by a plane into two meshes and closes both with a cap. SliceMesh measures a
 * signed distance per vertex, sends each triangle whole to one Side or through SplitTriangle, then
 * Cap fills the outline and Build packs each Side into a Mesh. The cut segments stored in both
 * Sides link the steps: Loops chains them by exact position, so SplitTriangle has to produce
 * bit-identical points for neighbouring triangles. Slice wraps this for a scene object: it moves
 * the plane into local space and creates two new objects with matching materials.
 */
#include "engine/render/MeshSlicer.h"

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/render/MeshRenderer.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <vector>

namespace eng {

namespace {

struct Vertex {
  Vec3 p, n;
  Vec2 uv;
  Vec4 c;
};

using Key = std::array<uint32_t, 3>;
// Keys compare the raw bits of the three floats, with no tolerance. Two points match only when
// they were computed identically, which Cut arranges for shared edges.
Key KeyOf(Vec3 p) {
  p += Vec3(0.f);  // -0 and +0 are one point
  Key k;
  std::memcpy(k.data(), &p, sizeof k);
  return k;
}

// Orders points by x, then y, then z. Which order it is does not matter, only that both triangles
// on an edge agree on it.
bool Less(const Vec3& a, const Vec3& b) {
  if (a.x != b.x) return a.x < b.x;
  if (a.y != b.y) return a.y < b.y;
  return a.z < b.z;
}

// One side of the cut being built.
struct Side {
  std::vector<Vertex> vertices;
  std::vector<std::vector<uint32_t>> indices;  // per submesh
  // Undirected: the two ends may come in either order, and Loops turns them as needed.
  std::vector<std::pair<Vec3, Vec3>> cutEdges;

  uint32_t Add(const Vertex& v) {
    vertices.push_back(v);
    return static_cast<uint32_t>(vertices.size() - 1);
  }
  // Fans the polygon out from its first corner, which needs a convex outline. Four points 0 1 2 3
  // give triangles 0 1 2 and 0 2 3. Vertices are appended anew for each polygon, not shared with
  // earlier ones.
  void Polygon(int submesh, const std::vector<Vertex>& poly) {
    if (poly.size() < 3) return;
    const uint32_t first = Add(poly[0]);
    uint32_t prev = Add(poly[1]);
    for (size_t i = 2; i < poly.size(); ++i) {
      const uint32_t cur = Add(poly[i]);
      indices[submesh].insert(indices[submesh].end(), {first, prev, cur});
      prev = cur;
    }
  }
};

// The normal is normalised again because a straight mix of two unit vectors is shorter than one.
Vertex Lerp(const Vertex& a, const Vertex& b, float t) {
  return {a.p + (b.p - a.p) * t, Math::Normalized(a.n + (b.n - a.n) * t), a.uv + (b.uv - a.uv) * t, a.c + (b.c - a.c) * t};
}

// The point where edge a-b meets the plane, computed from the endpoints in a fixed order so that
// both triangles sharing the edge get the very same point (the pieces stay closed).
Vertex Cut(const Vertex& a, float da, const Vertex& b, float db) {
  // Recurses at most once, since the swapped call is already in order. The ends lie on different
  // sides, so da - db is never zero: distances 3 and -1 give t = 3 / 4.
  if (Less(b.p, a.p)) return Cut(b, db, a, da);
  return Lerp(a, b, da / (da - db));
}

// Splits a triangle: the parts on each side, keeping the winding, plus the cut segment.
void SplitTriangle(const Vertex (&v)[3], const float (&d)[3], int submesh, Side& pos, Side& neg) {
  std::vector<Vertex> pp, np;
  std::vector<Vec3> cuts;
  // Walks the three edges and adds each crossing point to both polygons at its place in the order,
  // which preserves the winding. With distances 1, -1, -1 the positive side gets v0, c01, c20 and
  // the negative side c01, v1, v2, c20.
  for (int i = 0; i < 3; ++i) {
    const int j = (i + 1) % 3;
    const bool ip = d[i] >= 0, jp = d[j] >= 0;
    (ip ? pp : np).push_back(v[i]);
    if (ip != jp) {
      const Vertex c = Cut(v[i], d[i], v[j], d[j]);
      pp.push_back(c);
      np.push_back(c);
      cuts.push_back(c.p);
    }
  }
  pos.Polygon(submesh, pp);
  neg.Polygon(submesh, np);
  // A plane passing through a corner can yield the same point twice. Such a segment has no length
  // and would only confuse the chaining in Loops.
  if (cuts.size() == 2 && KeyOf(cuts[0]) != KeyOf(cuts[1])) {
    pos.cutEdges.push_back({cuts[0], cuts[1]});
    neg.cutEdges.push_back({cuts[0], cuts[1]});
  }
}

// Chains undirected segments into closed loops of points.
std::vector<std::vector<Vec3>> Loops(const std::vector<std::pair<Vec3, Vec3>>& edges) {
  // Lists, for each point, the segments that end there, so the walk below can find a continuation
  // without searching all of them.
  std::map<Key, std::vector<size_t>> byPoint;
  for (size_t i = 0; i < edges.size(); ++i) {
    byPoint[KeyOf(edges[i].first)].push_back(i);
    byPoint[KeyOf(edges[i].second)].push_back(i);
  }
  std::vector<bool> used(edges.size(), false);
  std::vector<std::vector<Vec3>> loops;
  for (size_t start = 0; start < edges.size(); ++start) {
    if (used[start]) continue;
    used[start] = true;
    std::vector<Vec3> loop{edges[start].first};
    Vec3 current = edges[start].second;
    const Key startKey = KeyOf(edges[start].first);
    // Follows unused segments until the start point comes round again. Segments AB, CB, CA give
    // the loop A, B, C: CB is entered at its second end, so its first end becomes the next point.
    while (KeyOf(current) != startKey) {
      loop.push_back(current);
      size_t next = edges.size();
      for (size_t e : byPoint[KeyOf(current)])
        if (!used[e]) {
          next = e;
          break;
        }
      if (next == edges.size()) break;  // an open outline: cap what we have
      used[next] = true;
      current = KeyOf(edges[next].first) == KeyOf(current) ? edges[next].second : edges[next].first;
    }
    // One or two points enclose no area to cap.
    if (loop.size() >= 3) loops.push_back(std::move(loop));
  }
  return loops;
}

// Twice the signed area of a, b, c: positive when they turn counter-clockwise. (0,0), (1,0), (0,1)
// gives 1.
float Cross2(const Vec2& a, const Vec2& b, const Vec2& c) { return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x); }

// Expects a counter-clockwise triangle. Points on its border count as inside, so EarClip also
// rejects an ear that merely touches another corner.
bool InTriangle(const Vec2& p, const Vec2& a, const Vec2& b, const Vec2& c) {
  return Cross2(a, b, p) >= 0 && Cross2(b, c, p) >= 0 && Cross2(c, a, p) >= 0;
}

// Ear clipping of a simple polygon without flat corners, given counter-clockwise, over the
// indices `ring`; returns index triples.
std::vector<uint32_t> EarClip(const std::vector<Vec2>& pts, std::vector<uint32_t> ring) {
  std::vector<uint32_t> out;
  size_t guard = 0;
  // Each pass shortens the ring by one corner, either as an ear or by being dropped. When every
  // pass finds an ear, n corners give n - 2 triangles.
  while (ring.size() > 3 && guard++ < pts.size() * pts.size() + 8) {
    bool clipped = false;
    for (size_t i = 0; i < ring.size(); ++i) {
      const uint32_t a = ring[(i + ring.size() - 1) % ring.size()], b = ring[i], c = ring[(i + 1) % ring.size()];
      if (Cross2(pts[a], pts[b], pts[c]) <= 0) continue;  // reflex
      bool ear = true;
      for (uint32_t k : ring)
        if (k != a && k != b && k != c && InTriangle(pts[k], pts[a], pts[b], pts[c])) {
          ear = false;
          break;
        }
      if (!ear) continue;
      out.insert(out.end(), {a, b, c});
      ring.erase(ring.begin() + static_cast<long>(i));
      clipped = true;
      break;
    }
    if (!clipped) ring.erase(ring.begin());  // not simple (bad input): give up on one corner
  }
  if (ring.size() == 3) out.insert(out.end(), {ring[0], ring[1], ring[2]});
  return out;
}

bool Flat(const Vec2& a, const Vec2& b, const Vec2& c) {
  // Scaling by both edge lengths makes the test depend on the angle and not on the size of the
  // mesh. Coincident points also count as flat, as both sides of the comparison are then zero.
  const float scale = glm::length(b - a) * glm::length(c - b);
  return std::abs(Cross2(a, b, c)) <= 1e-5f * scale;
}

// Triangulates a counter-clockwise outline. Points lying on a straight run (where a side
// triangle's cut edge ends) are not corners, so they are left out of the ear clipping and then
// split into the triangle over their run; every outline edge thus appears in exactly one
// triangle and the cap meets the sides edge for edge.
std::vector<uint32_t> Triangulate(const std::vector<Vec2>& pts) {
  const size_t n = pts.size();
  std::vector<uint32_t> corners, flats;
  for (uint32_t i = 0; i < n; ++i)
    (Flat(pts[(i + n - 1) % n], pts[i], pts[(i + 1) % n]) ? flats : corners).push_back(i);
  // Everything lies on one line, so there is no area and no cap triangle.
  if (corners.size() < 3) return {};
  std::vector<uint32_t> tris = EarClip(pts, corners);
  for (uint32_t m : flats) {
    // Also searches the triangles appended by earlier splits, so several points on one run each
    // find the part they lie in.
    for (size_t t = 0; t + 2 < tris.size(); t += 3) {
      bool split = false;
      for (int e = 0; e < 3 && !split; ++e) {
        const uint32_t u = tris[t + e], v = tris[t + (e + 1) % 3], w = tris[t + (e + 2) % 3];
        const Vec2 uv = pts[v] - pts[u], um = pts[m] - pts[u];
        const float along = glm::dot(um, uv);
        // Accepts m only strictly between u and v. For u = (0,0), v = (4,0), m = (1,0), `along` is
        // 4, within 0 and 16.
        if (along <= 0 || along >= glm::dot(uv, uv) || !Flat(pts[u], pts[m], pts[v])) continue;
        // Triangle u v w becomes u m w and m v w, both with the winding of the original.
        tris[t] = u;
        tris[t + 1] = m;
        tris[t + 2] = w;
        tris.insert(tris.end(), {m, v, w});
        split = true;
      }
      if (split) break;
    }
  }
  return tris;
}

// Caps the side's cut outline; the cap faces along `facing`.
void Cap(Side& side, int capSubmesh, const Vec3& facing, const Vec3& u, const Vec3& v, const Vec4& region,
         const Vec2& uvMin, const Vec2& uvSize) {
  for (const auto& loop : Loops(side.cutEdges)) {
    std::vector<Vec2> flat;
    for (const Vec3& p : loop) flat.push_back({glm::dot(p, u), glm::dot(p, v)});
    // The shoelace sum, twice the signed area; only its sign is used. Loops returns outlines in
    // either direction while Triangulate needs them counter-clockwise, so both lists are reversed
    // together to keep their indices matched.
    float area = 0;
    for (size_t i = 0; i < flat.size(); ++i) {
      const Vec2& a = flat[i];
      const Vec2& b = flat[(i + 1) % flat.size()];
      area += a.x * b.y - b.x * a.y;
    }
    std::vector<Vec3> ordered = loop;
    if (area < 0) {
      std::reverse(ordered.begin(), ordered.end());
      std::reverse(flat.begin(), flat.end());
    }
    const uint32_t base = static_cast<uint32_t>(side.vertices.size());
    // The cap gets its own vertices, because its normal and texture coordinates differ from those
    // of the sides at the same points.
    for (size_t i = 0; i < ordered.size(); ++i) {
      // `t` runs from 0 to 1 over the cross section. With region (0.5, 0, 1, 0.5), t = (0.5, 1)
      // maps to (0.75, 0.5).
      const Vec2 t = (flat[i] - uvMin) / uvSize;
      const Vec2 uv{region.x + t.x * (region.z - region.x), region.y + t.y * (region.w - region.y)};
      side.Add({ordered[i], facing, uv, Vec4(1)});
    }
    const std::vector<uint32_t> tris = Triangulate(flat);
    for (size_t i = 0; i + 2 < tris.size(); i += 3) {
      uint32_t a = base + tris[i], b = base + tris[i + 1], c = base + tris[i + 2];
      const Vec3 n = glm::cross(side.vertices[b].p - side.vertices[a].p, side.vertices[c].p - side.vertices[a].p);
      // Counter-clockwise in (u, v) faces along the plane normal, so triangles of the cap facing
      // the other way are turned over here.
      if (glm::dot(n, facing) < 0) std::swap(b, c);
      side.indices[capSubmesh].insert(side.indices[capSubmesh].end(), {a, b, c});
    }
  }
}

std::shared_ptr<Mesh> Build(const Side& side, bool colors) {
  auto mesh = std::make_shared<Mesh>();
  for (const Vertex& v : side.vertices) {
    mesh->positions.push_back(v.p);
    mesh->normals.push_back(v.n);
    mesh->uvs.push_back(v.uv);
    if (colors)
      mesh->colors.push_back(ToColor32({v.c.r, v.c.g, v.c.b, v.c.a}));
  }
  // An empty list still gets its submesh, so submesh numbers keep matching the material slots.
  for (const auto& list : side.indices) {
    mesh->submeshes.push_back({static_cast<uint32_t>(mesh->indices.size()), static_cast<uint32_t>(list.size())});
    mesh->indices.insert(mesh->indices.end(), list.begin(), list.end());
  }
  mesh->MarkChanged();
  return mesh;
}

}  // namespace

MeshSlicer::Pieces MeshSlicer::SliceMesh(const Mesh& mesh, const Vec3& planePoint, const Vec3& planeNormal,
                                         const Vec4& capRegion) {
  const Vec3 n = Math::Normalized(planeNormal);
  // A unit vector has squared length 1; less than half of that means the given normal had no
  // usable direction.
  if (Math::SqrMagnitude(n) < 0.5f || mesh.positions.empty()) return {};
  std::vector<float> dist(mesh.positions.size());
  bool anyPos = false, anyNeg = false;
  for (size_t i = 0; i < dist.size(); ++i) {
    // Zero counts as positive, the same rule as in SplitTriangle. A mesh resting on the plane from
    // the normal's side thus has no negative vertex and is not cut.
    dist[i] = glm::dot(mesh.positions[i] - planePoint, n);
    (dist[i] >= 0 ? anyPos : anyNeg) = true;
  }
  if (!anyPos || !anyNeg) return {};

  const int submeshes = mesh.SubMeshCount();
  Side pos, neg;
  // The extra last slot holds the cap's triangles.
  pos.indices.resize(submeshes + 1);
  neg.indices.resize(submeshes + 1);
  // Fills in defaults for attributes the mesh lacks, and scales colours to 0..1 so that they can
  // be interpolated.
  auto vertex = [&](uint32_t i) {
    const Color32 c = i < mesh.colors.size() ? mesh.colors[i] : Color32{};
    return Vertex{mesh.positions[i], i < mesh.normals.size() ? mesh.normals[i] : Math::Up,
                  i < mesh.uvs.size() ? mesh.uvs[i] : Vec2(0), Vec4(c.r, c.g, c.b, c.a) / 255.f};
  };
  for (int s = 0; s < submeshes; ++s) {
    const Mesh::SubMesh sm = mesh.GetSubMesh(s);
    // Leftover indices that do not make a whole triangle are skipped: a count of 7 gives two
    // triangles.
    for (uint32_t k = sm.first; k + 3 <= sm.first + sm.count && k + 3 <= mesh.indices.size(); k += 3) {
      const uint32_t ids[3] = {mesh.indices[k], mesh.indices[k + 1], mesh.indices[k + 2]};
      const Vertex v[3] = {vertex(ids[0]), vertex(ids[1]), vertex(ids[2])};
      const float d[3] = {dist[ids[0]], dist[ids[1]], dist[ids[2]]};
      const int positives = (d[0] >= 0) + (d[1] >= 0) + (d[2] >= 0);
      if (positives == 3)
        pos.Polygon(s, {v[0], v[1], v[2]});
      else if (positives == 0)
        neg.Polygon(s, {v[0], v[1], v[2]});
      else
        SplitTriangle(v, d, s, pos, neg);
    }
  }
  // A basis on the plane for the cap's texture coordinates.
  const Vec3 helper = std::abs(n.y) < 0.9f ? Math::Up : Math::Forward;
  const Vec3 u = Math::Normalized(glm::cross(helper, n));
  const Vec3 v = glm::cross(n, u);
  // Both sides recorded the same segments, so one pass serves both caps. The extent spans all
  // outlines, which therefore share one texture mapping.
  Vec2 lo(1e30f), hi(-1e30f);
  for (const auto& [a, b] : pos.cutEdges)
    for (const Vec3& p : {a, b}) {
      const Vec2 f{glm::dot(p, u), glm::dot(p, v)};
      lo = glm::min(lo, f);
      hi = glm::max(hi, f);
    }
  // Keeps the division in Cap from hitting zero.
  const Vec2 size = glm::max(hi - lo, Vec2(1e-6f));
  // Each cap faces away from its own piece: the positive piece lies along n, so its cap looks
  // along -n.
  Cap(pos, submeshes, -n, u, v, capRegion, lo, size);
  Cap(neg, submeshes, n, u, v, capRegion, lo, size);
  const bool colors = !mesh.colors.empty();
  return {Build(pos, colors), Build(neg, colors)};
}

MeshSlicer::Hulls MeshSlicer::Slice(SceneObject& object, const Vec3& worldPoint, const Vec3& worldNormal,
                                    std::shared_ptr<Material> crossSection, const Vec4& capRegion) {
  MeshRenderer* renderer = object.GetComponent<MeshRenderer>();
  if (!renderer || !renderer->GetMesh()) return {};
  const Transform& t = object.GetTransform();
  const Vec3 localPoint = t.InverseTransformPoint(worldPoint);
  // Plane normals go to local space with the transpose of the linear part (inverse transpose of
  // the world-to-local map).
  const Vec3 localNormal = glm::transpose(glm::mat3(t.LocalToWorld())) * worldNormal;
  Pieces pieces = SliceMesh(*renderer->GetMesh(), localPoint, localNormal, capRegion);
  if (!pieces) return {};
  std::vector<std::shared_ptr<Material>> materials;
  const int submeshes = renderer->GetMesh()->SubMeshCount();
  // Written out per submesh because a renderer repeats its last slot. One material on three
  // submeshes becomes four entries, with the cap's at index 3; a shorter list would put the cap's
  // material on a side.
  for (int s = 0; s < submeshes; ++s) materials.push_back(renderer->MaterialFor(s));
  materials.push_back(crossSection ? std::move(crossSection) : renderer->MaterialFor(0));
  Hulls hulls;
  Scene* scene = object.GetScene();
  for (int i = 0; i < 2; ++i) {
    SceneObject& hull = scene->CreateObject(object.Name() + (i == 0 ? "_upper" : "_lower"));
    hull.SetLayer(object.Layer());
    hull.GetTransform().SetPositionAndRotation(t.Position(), t.Rotation());
    // The pieces keep the source's local coordinates. The hulls have no parent, so the source's
    // world scale becomes their local scale.
    hull.GetTransform().SetLocalScale(t.LossyScale());
    auto& r = hull.AddComponent<MeshRenderer>();
    r.SetMesh(i == 0 ? pieces.positive : pieces.negative);
    r.SetSharedMaterials(materials);
    r._castShadows = renderer->_castShadows;
    r._receiveShadows = renderer->_receiveShadows;
    (i == 0 ? hulls.upper : hulls.lower) = &hull;
  }
  return hulls;
}

}  // namespace eng
