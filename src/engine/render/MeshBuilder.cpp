/*
 * Generates primitive shapes and merges meshes into one. The shape functions append vertices and
 * faces through a Builder, which fixes the winding of each triangle from an outward hint, and
 * Done() then refreshes the bounds. Sphere and Capsule share RoundShape and differ only in the
 * straight body between the halves. Combine() works on the arrays directly, so it handles winding
 * itself.
 */
#include "engine/render/MeshBuilder.h"

#include <algorithm>
#include <cmath>

namespace eng::MeshBuilder {

namespace {

constexpr float kPi = 3.14159265358979f;

// (cos, sin) of step j of n around a circle; the last step is the first again, exactly.
Vec2 Around(int j, int n) {
  // Covers j == n as well as 0, so the closing vertex does not miss the first by a rounding error.
  if (j % n == 0) return {1, 0};
  const float phi = 2 * kPi * j / n;
  return {std::cos(phi), std::sin(phi)};
}

// Collects one mesh. Vertices must be added before the faces that use them, because Triangle()
// reads their positions to find the winding.
struct Builder {
  std::shared_ptr<Mesh> mesh = std::make_shared<Mesh>();

  uint32_t Vertex(const Vec3& p, const Vec3& n, const Vec2& uv) {
    mesh->positions.push_back(p);
    mesh->normals.push_back(n);
    mesh->uvs.push_back(uv);
    return static_cast<uint32_t>(mesh->positions.size() - 1);
  }
  // A triangle turned so that it faces along `outward`; degenerate ones are dropped.
  void Triangle(uint32_t a, uint32_t b, uint32_t c, const Vec3& outward) {
    const auto& p = mesh->positions;
    const Vec3 n = glm::cross(p[b] - p[a], p[c] - p[a]);
    // The squared length of the cross product is four times the squared area, so triangles under
    // about 5e-7 square units are dropped.
    if (Math::SqrMagnitude(n) < 1e-12f) return;
    if (glm::dot(n, outward) < 0) std::swap(b, c);
    mesh->indices.insert(mesh->indices.end(), {a, b, c});
  }
  // Takes the corners in order around the quad and splits it along a-c. If two neighbouring
  // corners coincide, one triangle is degenerate and disappears.
  void QuadFaces(uint32_t a, uint32_t b, uint32_t c, uint32_t d, const Vec3& outward) {
    Triangle(a, b, c, outward);
    Triangle(a, c, d, outward);
  }
  std::shared_ptr<Mesh> Done() {
    mesh->MarkChanged();
    return mesh;
  }
};

// Latitude rings from the top pole to the bottom pole of a sphere of `radius`, where rings at or
// above the equator are raised by `halfBody` and the others lowered (a capsule when > 0).
std::shared_ptr<Mesh> RoundShape(float radius, float halfBody, int segments, int ringsPerHalf) {
  Builder b;
  segments = std::max(segments, 3);
  ringsPerHalf = std::max(ringsPerHalf, 1);
  const float totalHeight = 2 * (radius + halfBody);
  // Rings 0..ringsPerHalf cover the top half; the equator appears twice when there is a body.
  // (sin, cos) of the latitude and the y offset per ring; poles and equator exact, so that
  // seam and pole vertices coincide bit for bit.
  struct Ring {
    float s, c, y;
  };
  std::vector<Ring> rings;
  // Latitude runs from 0 at the top pole to pi at the bottom one; `steps` counts both halves.
  auto latitude = [&](int step, int steps, float y) {
    if (step == 0) return Ring{0, 1, y};
    if (step == steps) return Ring{0, -1, y};
    if (2 * step == steps) return Ring{1, 0, y};
    const float theta = kPi * step / steps;
    return Ring{std::sin(theta), std::cos(theta), y};
  };
  for (int i = 0; i <= ringsPerHalf; ++i) rings.push_back(latitude(i, 2 * ringsPerHalf, halfBody));
  // Without a body the equator is skipped here, as the first loop already added it. With
  // ringsPerHalf 2, a sphere gets 5 rings and a capsule 6, whose two equator rings bound the
  // straight side.
  for (int i = halfBody > 0 ? 0 : 1; i <= ringsPerHalf; ++i) rings.push_back(latitude(ringsPerHalf + i, 2 * ringsPerHalf, -halfBody));
  std::vector<uint32_t> start;
  for (const Ring& ring : rings) {
    const float yOffset = ring.y;
    start.push_back(static_cast<uint32_t>(b.mesh->positions.size()));
    // One vertex more than there are segments: the seam needs the same position twice, with u = 0
    // and u = 1.
    for (int j = 0; j <= segments; ++j) {
      const Vec2 around = Around(j, segments);
      const Vec3 n{ring.s * around.x, ring.c, ring.s * around.y};
      const Vec3 p = n * radius + Vec3(0, yOffset, 0);
      // v follows height, from 0 at the bottom pole to 1 at the top, so the texture is spread over
      // the body as well as the caps.
      b.Vertex(p, n, {static_cast<float>(j) / segments, (p.y + totalHeight * 0.5f) / totalHeight});
    }
  }
  for (size_t i = 0; i + 1 < rings.size(); ++i) {
    for (int j = 0; j < segments; ++j) {
      // a and c lie on the upper ring, d and e below them on the next. At a pole two of them share
      // a position, so the quad shrinks to a single triangle.
      const uint32_t a = start[i] + j, c = start[i] + j + 1, d = start[i + 1] + j + 1, e = start[i + 1] + j;
      // The sum of two opposite corner normals points out of the face, which is all that
      // Triangle() needs to choose the winding.
      const Vec3 outward = b.mesh->normals[a] + b.mesh->normals[d];
      b.QuadFaces(a, c, d, e, outward);
    }
  }
  return b.Done();
}

}  // namespace

// Each face has four vertices of its own, 24 in all, because corners shared between faces would
// need several normals.
std::shared_ptr<Mesh> Box(const Vec3& size) {
  Builder b;
  const Vec3 h = size * 0.5f;
  const Vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  for (const Vec3& n : normals) {
    // v is the face's up direction; the top and bottom faces use z, since y would be parallel to
    // their normal and make the cross product zero.
    const Vec3 v = std::abs(n.y) > 0.5f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
    const Vec3 u = glm::cross(n, v);
    // The products are per component, so n * h is the face centre and du, dv reach half the size
    // along each edge. For size (2, 4, 6) the +x face is centred at (1, 0, 0).
    const Vec3 c = n * h, du = u * h, dv = v * h;
    // Corners c-u-v, c-u+v, c+u+v, c+u-v wind clockwise seen from outside.
    const uint32_t i0 = b.Vertex(c - du - dv, n, {1, 0});
    const uint32_t i1 = b.Vertex(c - du + dv, n, {1, 1});
    const uint32_t i2 = b.Vertex(c + du + dv, n, {0, 1});
    const uint32_t i3 = b.Vertex(c + du - dv, n, {0, 0});
    b.QuadFaces(i0, i1, i2, i3, n);
  }
  return b.Done();
}

std::shared_ptr<Mesh> Sphere(float radius, int segments, int rings) {
  // `rings` counts pole to pole and is halved, rounding down: 12 gives 6 per half, and 5 gives 2.
  return RoundShape(radius, 0, segments, std::max(1, rings / 2));
}

std::shared_ptr<Mesh> Capsule(float radius, float height, int segments, int rings) {
  // What is left of the half height once the cap is taken off: height 2 and radius 0.5 leave 0.5.
  // A height below the diameter is clamped to a plain sphere.
  const float halfBody = std::max(0.f, height * 0.5f - radius);
  return RoundShape(radius, halfBody, segments, rings);
}

std::shared_ptr<Mesh> Cylinder(float radius, float height, int segments) {
  Builder b;
  segments = std::max(segments, 3);
  const float hh = height * 0.5f;
  const uint32_t side = static_cast<uint32_t>(b.mesh->positions.size());
  for (int j = 0; j <= segments; ++j) {
    const Vec2 around = Around(j, segments);
    const Vec3 n{around.x, 0, around.y};
    const float u = static_cast<float>(j) / segments;
    b.Vertex(n * radius + Vec3(0, hh, 0), n, {u, 1});
    b.Vertex(n * radius - Vec3(0, hh, 0), n, {u, 0});
  }
  for (int j = 0; j < segments; ++j) {
    // Side vertices are stored in top, bottom pairs, so the next column starts two indices further
    // on.
    const uint32_t t0 = side + 2 * j, b0 = t0 + 1, t1 = t0 + 2, b1 = t0 + 3;
    b.QuadFaces(t0, t1, b1, b0, b.mesh->normals[t0] + b.mesh->normals[t1]);
  }
  // The caps get vertices of their own, as their normals point along y while those of the side
  // point outwards.
  for (float sign : {1.f, -1.f}) {
    const Vec3 n{0, sign, 0};
    const uint32_t centre = b.Vertex(n * hh, n, {0.5f, 0.5f});
    const uint32_t ring = static_cast<uint32_t>(b.mesh->positions.size());
    for (int j = 0; j <= segments; ++j) {
      const Vec2 around = Around(j, segments);
      const Vec3 dir{around.x, 0, around.y};
      b.Vertex(dir * radius + n * hh, n, {0.5f + 0.5f * dir.x, 0.5f + 0.5f * dir.z});
    }
    // The same order serves both caps, because Triangle() swaps it where it would face inwards.
    for (int j = 0; j < segments; ++j) b.Triangle(centre, ring + j, ring + j + 1, n);
  }
  return b.Done();
}

std::shared_ptr<Mesh> Plane(float width, float depth, int subdivisions) {
  Builder b;
  const int n = std::max(subdivisions, 1);
  for (int z = 0; z <= n; ++z)
    for (int x = 0; x <= n; ++x) {
      const float u = static_cast<float>(x) / n, v = static_cast<float>(z) / n;
      b.Vertex({(u - 0.5f) * width, 0, (v - 0.5f) * depth}, Math::Up, {u, v});
    }
  for (int z = 0; z < n; ++z)
    for (int x = 0; x < n; ++x) {
      // Vertices lie in rows of n + 1, so the one at the next z is n + 1 indices later.
      const uint32_t i = z * (n + 1) + x;
      b.QuadFaces(i, i + 1, i + n + 2, i + n + 1, Math::Up);
    }
  return b.Done();
}

std::shared_ptr<Mesh> Quad(float width, float height) {
  Builder b;
  const float hw = width * 0.5f, hh = height * 0.5f;
  const Vec3 n{0, 0, -1};
  const uint32_t i0 = b.Vertex({-hw, -hh, 0}, n, {0, 0});
  const uint32_t i1 = b.Vertex({-hw, hh, 0}, n, {0, 1});
  const uint32_t i2 = b.Vertex({hw, hh, 0}, n, {1, 1});
  const uint32_t i3 = b.Vertex({hw, -hh, 0}, n, {1, 0});
  b.QuadFaces(i0, i1, i2, i3, n);
  return b.Done();
}

// Vertices are appended part by part, while indices are gathered per target submesh and joined at
// the end, since each submesh must be one contiguous range.
std::shared_ptr<Mesh> Combine(const std::vector<CombineInstance>& parts) {
  auto out = std::make_shared<Mesh>();
  int submeshCount = 0;
  for (const auto& part : parts)
    if (part.mesh) submeshCount = std::max(submeshCount, part.materialIndex + 1);
  std::vector<std::vector<uint32_t>> perSubmesh(submeshCount);
  bool anyColors = false;
  // Colours are written for every vertex or for none, which keeps the array parallel to the
  // positions.
  for (const auto& part : parts) anyColors |= part.mesh && !part.mesh->colors.empty();
  for (const auto& part : parts) {
    if (!part.mesh || part.materialIndex < 0) continue;
    const Mesh& m = *part.mesh;
    const uint32_t base = static_cast<uint32_t>(out->positions.size());
    // The inverse transpose keeps normals perpendicular to their surface under non-uniform scale.
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(part.transform)));
    // A negative determinant, as for scale (-1, 1, 1), reverses the winding; two indices are
    // swapped below to restore it.
    const bool mirrored = glm::determinant(glm::mat3(part.transform)) < 0;
    for (size_t i = 0; i < m.positions.size(); ++i) {
      out->positions.push_back(Vec3(part.transform * Vec4(m.positions[i], 1)));
      out->normals.push_back(i < m.normals.size() ? Math::Normalized(normalMatrix * m.normals[i]) : Math::Up);
      out->uvs.push_back(i < m.uvs.size() ? m.uvs[i] : Vec2(0));
      if (anyColors) out->colors.push_back(i < m.colors.size() ? m.colors[i] : Color32{});
    }
    auto& dst = perSubmesh[part.materialIndex];
    // All submeshes of a part go to the one target; its own material split is not kept.
    for (int s = 0; s < m.SubMeshCount(); ++s) {
      const Mesh::SubMesh sm = m.GetSubMesh(s);
      // Stops before an incomplete triangle or the end of the index array, even if the submesh
      // range claims more.
      for (uint32_t k = sm.first; k + 3 <= sm.first + sm.count && k + 3 <= m.indices.size(); k += 3) {
        const uint32_t a = base + m.indices[k], b1 = base + m.indices[k + 1], c = base + m.indices[k + 2];
        if (mirrored)
          dst.insert(dst.end(), {a, c, b1});
        else
          dst.insert(dst.end(), {a, b1, c});
      }
    }
  }
  // A material index that no part uses still gets an empty submesh, so submesh numbers keep
  // matching material indices.
  for (const auto& list : perSubmesh) {
    out->submeshes.push_back({static_cast<uint32_t>(out->indices.size()), static_cast<uint32_t>(list.size())});
    out->indices.insert(out->indices.end(), list.begin(), list.end());
  }
  out->MarkChanged();
  return out;
}

}  // namespace eng::MeshBuilder
