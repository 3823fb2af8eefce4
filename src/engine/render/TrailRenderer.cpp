/*
 * Records where the object has been and turns those points into a camera-facing ribbon. LateUpdate
 * ages and adds points; AppendTo only reads them.
 */
#include "engine/render/TrailRenderer.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace eng {

void TrailRenderer::LateUpdate() {
  // Points are stored oldest first, so expiry stops at the first young one. It runs before the
  // emitting check, so a stopped trail still fades out.
  const double now = Time::Elapsed();
  while (!_points.empty() && now - _points.front().born >= _time) _points.pop_front();
  if (!_emitting) return;
  const Vec3 here = GetTransform().Position();
  if (_points.empty() || Math::Distance(_points.back().position, here) >= _minVertexDistance) _points.push_back({here, now});
}

void TrailRenderer::AppendTo(GeometryBatch& batch, const Vec3& cameraPosition) const {
  if (_points.empty()) return;
  std::vector<Point> line(_points.begin(), _points.end());
  const double now = Time::Elapsed();
  // A temporary head point joins the ribbon to the object between recorded points.
  if (_emitting) line.push_back({GetTransform().Position(), now});
  if (line.size() < 2) return;
  const uint32_t base = static_cast<uint32_t>(batch.vertices.size());
  for (size_t i = 0; i < line.size(); ++i) {
    // The direction spans both neighbours, or just one at the ends, which smooths the corners.
    const Vec3 a = line[i > 0 ? i - 1 : 0].position, b = line[i + 1 < line.size() ? i + 1 : i].position;
    const Vec3 along = Math::Normalized(b - a);
    Vec3 side = Math::Normalized(glm::cross(along, cameraPosition - line[i].position));
    // The cross product vanishes when the points coincide or the ribbon runs straight at the
    // camera.
    if (Math::SqrMagnitude(side) < Math::Epsilon) side = Math::Right;
    // 0 at the head (newest), 1 at the tail.
    const float age = _time > 0 ? Math::Clamp01(static_cast<float>((now - line[i].born) / _time)) : 0.f;
    const float half = Math::Lerp(_startWidth, _endWidth, age) * 0.5f;
    const Color32 c = ToColor32({Math::Lerp(_startColor.r, _endColor.r, age), Math::Lerp(_startColor.g, _endColor.g, age),
                                 Math::Lerp(_startColor.b, _endColor.b, age), Math::Lerp(_startColor.a, _endColor.a, age)});
    const float u = static_cast<float>(i) / static_cast<float>(line.size() - 1);
    batch.vertices.push_back({line[i].position - side * half, {u, 0}, c});
    batch.vertices.push_back({line[i].position + side * half, {u, 1}, c});
  }
  // Each point gave two vertices, so 3 points make 6 vertices and 4 triangles.
  for (uint32_t i = 0; i + 1 < line.size(); ++i) {
    const uint32_t v = base + 2 * i;
    batch.indices.insert(batch.indices.end(), {v, v + 1, v + 3, v, v + 3, v + 2});
  }
  ++batch.primitives;
}

}  // namespace eng
