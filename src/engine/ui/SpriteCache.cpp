#include "engine/ui/SpriteCache.h"

#include "engine/assets/Asset.h"
#include "engine/core/Log.h"
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace eng {

namespace {

constexpr int kShapeSize = 64;

// Coverage of a shape at pixel centre (x, y) in a kShapeSize square, 0..1, anti-aliased by
// distance to the edge.
// Inside a box of half sizes (hx, hy) around (cx, cy): distance to its edge, positive inside.
float Box(float x, float y, float cx, float cy, float hx, float hy) {
  return std::min(hx - std::abs(x - cx), hy - std::abs(y - cy));
}

// Icons of the action buttons, drawn as distances like the shapes: a sword (a blade on the
// diagonal with its guard and grip), a five-pointed star, a target (ring and dot).
float IconDistance(const std::string& shape, float dx, float dy, float c) {
  if (shape == "sword") {
    const float u = (dx + dy) * 0.7071f, v = (dy - dx) * 0.7071f;  // along the blade, across it
    const float tip = (c - 4) - u;                                  // the point narrows to the end
    const float blade = std::min(Box(u, v, 6, 0, c * 0.55f, 4.5f), tip - std::abs(v));
    const float guard = Box(u, v, -c * 0.42f, 0, 3, 13);
    const float grip = Box(u, v, -c * 0.62f, 0, c * 0.18f, 3.5f);
    return std::max({blade, guard, grip});
  }
  if (shape == "star") {
    const float r = std::sqrt(dx * dx + dy * dy);
    const float a = std::atan2(dx, dy);  // from straight up
    const float sector = std::fmod(std::abs(a) + 3.14159265f / 5, 2 * 3.14159265f / 5) - 3.14159265f / 5;
    const float outer = c - 2, inner = outer * 0.42f;
    // Between the inner and outer radius along the sector, linearly.
    const float edge = inner + (outer - inner) * (1 - std::abs(sector) / (3.14159265f / 5));
    return (edge - r) * 0.6f;
  }
  if (shape == "target") {
    const float r = std::sqrt(dx * dx + dy * dy);
    return std::max(std::min(c - 2 - r, r - (c - 10)), 8 - r);
  }
  return -1;
}

float Coverage(const std::string& shape, float x, float y) {
  const float c = kShapeSize * 0.5f;
  const float dx = x - c, dy = y - c;
  const float r = std::sqrt(dx * dx + dy * dy);
  auto edge = [](float distanceInside) { return Math::Clamp01(distanceInside + 0.5f); };
  if (shape == "circle") return edge(c - 1 - r);
  if (shape == "ring") return std::min(edge(c - 1 - r), edge(r - (c - 9)));
  if (shape == "diamond") return edge((c - 1 - (std::abs(dx) + std::abs(dy))) * 0.7071f);
  if (shape == "sword" || shape == "star" || shape == "target") return edge(IconDistance(shape, dx, dy, c));
  if (shape == "rounded") {
    const float radius = 16;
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
  return shape == "circle" || shape == "ring" || shape == "diamond" || shape == "rounded" || shape == "white" ||
         shape == "sword" || shape == "star" || shape == "target";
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
