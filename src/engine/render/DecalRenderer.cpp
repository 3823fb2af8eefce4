/*
 * Collects decals from Draw and turns them into textured ground quads in a shared batch. In
 * per-frame mode a full list drops further decals until FrameDrawn empties it; otherwise the list
 * becomes a ring that overwrites old entries. Texture() supplies either the built-in spot or the
 * atlas, loaded again when the renderer changes.
 */
#include "engine/render/DecalRenderer.h"

#include "engine/assets/Asset.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/BuiltinTextures.h"
#include "engine/render/Renderer.h"

#include <cmath>

namespace eng {

void DecalRenderer::Draw(const Vec3& position, float width, float height, int tile, Color32 color, float yawDegrees) {
  const Decal d{position, width, height, tile, color, yawDegrees};
  // A capacity of zero or less counts as 1, which also keeps the modulo below valid.
  const size_t capacity = _capacity > 0 ? static_cast<size_t>(_capacity) : 1;
  if (_decals.size() < capacity) {
    _decals.push_back(d);
    return;
  }
  if (_clearEachFrame) {
    if (!_warnedFull) Log::Warning("DecalRenderer '", Name(), "': more than ", capacity, " decals in a frame; extra ones dropped");
    _warnedFull = true;
    return;
  }
  _decals[_next] = d;
  // With capacity 3, the decals after the third go to slots 0, 1, 2 and 0 again, so the oldest
  // goes first.
  _next = (_next + 1) % capacity;
}

TextureId DecalRenderer::Texture() const {
  if (_texture.empty()) return BuiltinTextures::SoftDisc();
  Renderer* r = Renderer::Current();
  if (!r) return 0;
  if (_textureSerial != r->Serial()) {
    // Recorded whatever the load returns, so a failed load is not tried again every frame.
    _textureSerial = r->Serial();
    _textureId = r->LoadTexture(Assets::FullPath(_texture));
  }
  return _textureId;
}

void DecalRenderer::AppendTo(GeometryBatch& batch) const {
  const int cols = _atlasColumns < 1 ? 1 : _atlasColumns;
  const int rows = _atlasRows < 1 ? 1 : _atlasRows;
  const bool wholeTexture = _texture.empty();  // the built-in spot has no tiles
  const Vec3 centre = GetTransform().Position();
  const float radiusSq = _drawRadius * _drawRadius;
  for (const Decal& d : _decals) {
    // Tests only the decal's centre, so a wide quad may reach past the radius.
    if (_drawRadius > 0 && Math::SqrMagnitude(Math::Flat(d.position - centre)) > radiusSq) continue;
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    if (!wholeTexture) {
      const int count = cols * rows;
      // Wraps any tile number into the atlas, negative ones too: with 4 tiles, 5 becomes 1 and -1
      // becomes 3.
      const int tile = ((d.tile % count) + count) % count;
      u0 = static_cast<float>(tile % cols) / cols;
      u1 = u0 + 1.f / cols;
      // Rows count down from the top while v grows upwards: in a 2x2 atlas, tile 3 covers u 0.5 to
      // 1 and v 0 to 0.5.
      v1 = 1.f - static_cast<float>(tile / cols) / rows;
      v0 = v1 - 1.f / rows;
    }
    const float c = std::cos(d.yaw * Math::Deg2Rad), s = std::sin(d.yaw * Math::Deg2Rad);
    // Left-handed yaw: a positive turn takes +x to -z.
    const Vec3 right = Vec3(c, 0, -s) * (d.width * 0.5f);
    const Vec3 forward = Vec3(s, 0, c) * (d.height * 0.5f);
    // The batch may already hold other quads, so the indices are offset by its current vertex
    // count.
    const uint32_t base = static_cast<uint32_t>(batch.vertices.size());
    batch.vertices.push_back({d.position - right - forward, {u0, v0}, d.color});
    batch.vertices.push_back({d.position - right + forward, {u0, v1}, d.color});
    batch.vertices.push_back({d.position + right + forward, {u1, v1}, d.color});
    batch.vertices.push_back({d.position + right - forward, {u1, v0}, d.color});
    // Clockwise seen from above.
    batch.indices.insert(batch.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    ++batch.primitives;
  }
}

void DecalRenderer::FrameDrawn() {
  if (!_clearEachFrame) return;
  _decals.clear();
  // Lets the next frame that overflows warn again, once.
  _warnedFull = false;
}

}  // namespace eng
