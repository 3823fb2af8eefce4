/*
 * Resolve finds or creates one entry per texture path, and both public lookups go through it
 * unless the sprite carries its own texture id. Entries belong to one renderer and are dropped
 * when the current renderer changes. Built-in shapes are computed pixel by pixel as white images
 * with coverage in alpha.
 */
#include "engine/ui/SpriteCache.h"

#include "engine/assets/Asset.h"
#include "engine/core/Log.h"
#include "engine/render/Renderer.h"

#include <cmath>
#include <vector>

namespace eng {

namespace {

constexpr int kShapeSize = 64;

// Coverage of a shape at pixel centre (x, y) in a kShapeSize square, 0..1, anti-aliased by
// distance to the edge.
float Coverage(const std::string& shape, float x, float y) {
  const float c = kShapeSize * 0.5f;
  const float dx = x - c, dy = y - c;
  const float r = std::sqrt(dx * dx + dy * dy);
  // Gives 0.5 exactly on the outline and fades over one pixel, half inside and half outside.
  auto edge = [](float distanceInside) { return Math::Clamp01(distanceInside + 0.5f); };
  if (shape == "circle") return edge(c - 1 - r);
  // The ring lies between radius 23 and 31, since c is 32, which makes it 8 pixels thick.
  if (shape == "ring") return std::min(edge(c - 1 - r), edge(r - (c - 9)));
  // The sum of |dx| and |dy| grows faster than the distance to the slanted edge; 0.7071 (1/√2)
  // turns it into pixels.
  if (shape == "diamond") return edge((c - 1 - (std::abs(dx) + std::abs(dy))) * 0.7071f);
  if (shape == "rounded") {
    const float radius = 16;
    // Measures the distance to an inner box of half size 15 (32 - 1 - 16); points within 16 of
    // that box are inside the shape.
    const float qx = std::max(std::abs(dx) - (c - 1 - radius), 0.f);
    const float qy = std::max(std::abs(dy) - (c - 1 - radius), 0.f);
    return edge(radius - std::sqrt(qx * qx + qy * qy));
  }
  return 1;
}

bool BuiltinShape(const std::string& path, std::string& shape) {
  static const std::string prefix = "builtin:";
  if (path.rfind(prefix, 0) != 0) return false;
  shape = path.substr(prefix.size());
  // An unknown name after the prefix gives false, so Resolve then treats the whole string as a
  // file path.
  return shape == "circle" || shape == "ring" || shape == "diamond" || shape == "rounded" || shape == "white";
}

}  // namespace

SpriteCache& SpriteCache::Instance() {
  static SpriteCache cache;
  return cache;
}

void SpriteCache::Clear() {
  _entries.clear();
  _renderer = nullptr;
}

SpriteCache::Entry* SpriteCache::Resolve(const std::string& path) {
  Renderer* r = Renderer::Current();
  // A new renderer (even at a freed one's address) has none of the old textures.
  if (r != _renderer || (r && r->Serial() != _rendererSerial)) {
    _entries.clear();
    _renderer = r;
    _rendererSerial = r ? r->Serial() : 0;
  }
  if (auto it = _entries.find(path); it != _entries.end()) return &it->second;
  Entry e;
  std::string shape;
  if (BuiltinShape(path, shape)) {
    // The size is known even without a renderer; "white" keeps texture 0.
    e.width = e.height = kShapeSize;
    if (r && shape != "white") {
      std::vector<uint8_t> px(size_t(kShapeSize) * kShapeSize * 4, 255);
      for (int y = 0; y < kShapeSize; ++y)
        for (int x = 0; x < kShapeSize; ++x)
          px[(size_t(y) * kShapeSize + size_t(x)) * 4 + 3] =
              uint8_t(std::lround(255 * Coverage(shape, float(x) + 0.5f, float(y) + 0.5f)));
      e.id = r->CreateTexture(kShapeSize, kShapeSize, px.data(), true);
    }
  } else if (r) {
    // LoadTexture reports a missing file by name and hands back plain white.
    e.id = r->LoadTexture(Assets::FullPath(path), true);
    if (e.id == 0 || !r->TextureSize(e.id, e.width, e.height)) e.width = e.height = 0;
  }
  // Failed loads are stored too, so they are not retried until the cache is emptied. The pointer
  // lasts only until then, and callers read it at once.
  return &(_entries[path] = e);
}

TextureId SpriteCache::Texture(const Sprite& sprite) {
  if (sprite.texture) return sprite.texture;
  if (sprite._texture.empty()) return 0;
  return Resolve(sprite._texture)->id;
}

Vec2 SpriteCache::PixelSize(const Sprite& sprite) {
  int w = 0, h = 0;
  if (sprite.texture) {
    if (Renderer* r = Renderer::Current(); !r || !r->TextureSize(sprite.texture, w, h)) return Vec2{0};
  } else if (!sprite._texture.empty()) {
    const Entry* e = Resolve(sprite._texture);
    w = e->width;
    h = e->height;
  }
  return {float(w) * sprite._uvRect.z, float(h) * sprite._uvRect.w};
}

}  // namespace eng
