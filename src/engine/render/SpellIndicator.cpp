/*
 * Builds the ground marker as flat triangles in a batch shared with other indicators. AppendTo
 * calls AppendShape twice, at full size for the background and scaled by the progress for the
 * fill.
 */
#include "engine/render/SpellIndicator.h"

#include "engine/core/Transform.h"

#include <cmath>

namespace eng {

void SpellIndicator::AppendTo(GeometryBatch& batch) const {
  AppendShape(batch, 1, _color, 0);
  // Clamped again because _progress is a public field that can be set without SetProgress.
  const float p = Math::Clamp01(_progress);
  // The fill sits a hair above the background so the two never fight for depth.
  if (p > 0) AppendShape(batch, p, _fillColor, 0.005f);
  ++batch.primitives;
}

void SpellIndicator::AppendShape(GeometryBatch& batch, float scale, const Color& color, float lift) const {
  const Transform& t = GetTransform();
  const Vec3 origin = t.Position() + Vec3(0, _height + lift, 0);
  const Vec3 forward = Math::Normalized(Math::Flat(t.Forward()));
  // An object facing straight up or down has no flat forward, so the world's is used.
  const Vec3 fwd = Math::SqrMagnitude(forward) > 0 ? forward : Math::Forward;
  // Right of forward, seen from above, in the left-handed world.
  const Vec3 right{fwd.z, 0, -fwd.x};
  const Color32 c = ToColor32(color);
  // Indices count from here, since the batch may already hold other shapes.
  const uint32_t base = static_cast<uint32_t>(batch.vertices.size());
  auto vertex = [&](const Vec3& p) { batch.vertices.push_back({p, {0.5f, 0.5f}, c}); };
  if (_shape == Line) {
    const float len = _radius * scale, hw = _width * 0.5f;
    vertex(origin - right * hw);
    vertex(origin - right * hw + fwd * len);
    vertex(origin + right * hw + fwd * len);
    vertex(origin + right * hw);
    batch.indices.insert(batch.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    return;
  }
  const float radius = _radius * scale;
  const float span = _shape == Cone ? Math::Clamp(_angle, 1.f, 360.f) : 360.f;
  // One segment per 7.5 degrees, at least 4: a 90 degree cone gets 12, a circle 48. The rim has
  // one point more than segments, so a circle's last point repeats its first.
  const int segments = std::max(4, static_cast<int>(span / 7.5f));
  vertex(origin);
  for (int i = 0; i <= segments; ++i) {
    const float a = (-span * 0.5f + span * i / segments) * Math::Deg2Rad;
    vertex(origin + (fwd * std::cos(a) + right * std::sin(a)) * radius);
  }
  for (int i = 0; i < segments; ++i) batch.indices.insert(batch.indices.end(), {base, base + 1 + i, base + 2 + i});
}

}  // namespace eng
