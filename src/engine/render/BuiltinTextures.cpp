/*
 * Builds small white-spot and surface-detail textures from arithmetic alone and hands out one
 * cached texture id per pattern. A detail pattern starts as height and tone samples from hashed
 * lattice noise; DetailPixels turns the heights into normals, packs the tone into alpha, and
 * Detail uploads the result. Both public texture getters go through Made, which ties the cached id
 * to the serial of the current renderer.
 */
#include "engine/render/BuiltinTextures.h"

#include "engine/render/Material.h"
#include "engine/render/Renderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

namespace eng::BuiltinTextures {

namespace {

// One texture per renderer, remade when a new renderer is current.
struct Cached {
  // Zero means nothing was made yet, so a renderer whose serial were 0 would get id 0 without a
  // make call.
  uint64_t serial = 0;
  TextureId id = 0;
};

// Without a current renderer this returns 0 and leaves the cache alone, so a later call can still
// make the texture. The serial is stored whatever make returned: a 0 from a failed upload is kept
// for that renderer and not tried again.
TextureId Made(Cached& cache, const std::function<TextureId(Renderer&)>& make) {
  Renderer* r = Renderer::Current();
  if (!r) return 0;
  if (cache.serial != r->Serial()) {
    cache.id = make(*r);
    cache.serial = r->Serial();
  }
  return cache.id;
}

// Unsigned arithmetic wraps by definition, so negative coordinates and large products are fine.
// The low 16 bits over 65535 give 0..1 with both ends possible.
float Hash(int x, int y, int seed) {
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + static_cast<uint32_t>(seed) * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return static_cast<float>((h ^ (h >> 16)) & 0xffffu) / 65535.f;
}

// Value noise with `cells` lattice cells across the tile, wrapping so that the tile repeats.
float Noise(float u, float v, int cells, int seed) {
  const float x = u * cells, y = v * cells;
  const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
  // The fraction is smoothed so that slopes vanish at lattice points and no grid creases show: u =
  // 0.3 with 4 cells gives x = 1.2, fx = 0.2 and sx = 0.104.
  const float fx = x - x0, fy = y - y0;
  const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
  // Adding `cells` before the second remainder turns a negative index positive: with 4 cells, -1
  // becomes 3 and 4 becomes 0.
  auto at = [&](int i, int j) { return Hash(((i % cells) + cells) % cells, ((j % cells) + cells) % cells, seed); };
  const float a = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * sx;
  const float b = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * sx;
  return a + (b - a) * sy;
}

// The weights sum to 1, which keeps the result in 0..1, and the whole cell counts keep it tiling.
float Fbm(float u, float v, int seed) {
  return 0.5f * Noise(u, v, 4, seed) + 0.3f * Noise(u, v, 8, seed + 1) + 0.2f * Noise(u, v, 16, seed + 2);
}

struct Sample {
  float height;  // 0 deep (grout), 1 raised face
  float tone;    // colour factor 0..1
};

// Blocks laid in `rows` courses of `columns`, every other course shifted by `shift` of a block:
// the height falls into the joints and the block edges wear round.
Sample Masonry(float u, float v, int columns, int rows, float shift, float joint, int seed) {
  const float y = v * rows;
  const int row = static_cast<int>(std::floor(y));
  const float x = u * columns + ((row % 2) ? shift : 0.f);
  const int col = static_cast<int>(std::floor(x));
  const float fx = x - col, fy = y - row;
  // Distance to the nearest block edge in block widths. The vertical part is scaled by columns /
  // rows so that joints are equally thick both ways: bricks (2 by 4) halve it.
  const float edge = std::min({fx, 1 - fx, fy * columns / static_cast<float>(rows), (1 - fy) * columns / static_cast<float>(rows)});
  const float wear = 0.25f * Noise(u, v, 16, seed + 7);
  const float face = std::clamp((edge - joint) / (joint * 1.5f + 0.02f) - wear, 0.f, 1.f);
  // Wrapping the column gives a block cut by the tile's side one tone: in a shifted row of 2
  // columns, column 2 at the right edge is column 0 at the left.
  const float blockTone = 0.75f + 0.25f * Hash(((col % columns) + columns) % columns, row, seed);
  const float grain = Fbm(u, v, seed);
  Sample s;
  s.height = face * (0.8f + 0.2f * grain);
  // Tone can reach 1.1 here; DetailPixels clamps it.
  s.tone = face > 0 ? blockTone * (0.8f + 0.3f * grain) * (0.7f + 0.3f * face) : 0.25f;
  return s;
}

Sample PatternAt(int32_t kind, float u, float v) {
  switch (kind) {
    case Material::Flagstones: return Masonry(u, v, 2, 2, 0.5f, 0.03f, 11);
    case Material::Bricks: return Masonry(u, v, 2, 4, 0.5f, 0.025f, 23);
    case Material::Planks: {
      const float x = u * 4;
      const int plank = static_cast<int>(std::floor(x));
      const float fx = x - plank;
      const float gap = std::clamp(std::min(fx, 1 - fx) / 0.06f, 0.f, 1.f);
      // The offset per plank reads a different stretch of noise, so neighbours do not share their
      // grain.
      const float grain = Noise(u * 0.25f + plank * 0.37f, v, 16, 31) * 0.6f + Noise(u, v, 8, 37) * 0.4f;
      return {gap * (0.85f + 0.15f * grain), gap > 0 ? (0.6f + 0.4f * grain) * (0.85f + 0.15f * Hash(plank, 0, 41)) : 0.2f};
    }
    case Material::RoughStone: {
      const float h = Fbm(u, v, 53);
      // Cracks follow the line where the noise crosses 0.5 and fade out within 0.04 of it: 0.52
      // gives 0.5.
      const float crack = std::clamp(std::abs(Noise(u, v, 6, 59) - 0.5f) / 0.04f, 0.f, 1.f);
      return {h * crack, (0.55f + 0.45f * h) * (0.5f + 0.5f * crack)};
    }
    default: return {0.5f, 0.5f};
  }
}

}  // namespace

TextureId SoftDisc() {
  static Cached cache;
  return Made(cache, [](Renderer& r) {
    constexpr int kSize = 64;
    std::vector<uint8_t> pixels(kSize * kSize * 4);
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        const float dx = (x + 0.5f) / kSize * 2 - 1, dy = (y + 0.5f) / kSize * 2 - 1;
        const float d = std::sqrt(dx * dx + dy * dy);
        const float a = d >= 1 ? 0.f : (d < 0.5f ? 1.f : 1.f - (d - 0.5f) / 0.5f);
        uint8_t* p = &pixels[(y * kSize + x) * 4];
        p[0] = p[1] = p[2] = 255;
        // Smooths the linear falloff; the added 0.5 rounds, since the cast truncates. At d = 0.75,
        // a is 0.5 and the alpha 128.
        p[3] = static_cast<uint8_t>(a * a * (3 - 2 * a) * 255.f + 0.5f);
      }
    return r.CreateTexture(kSize, kSize, pixels.data(), true);
  });
}

std::vector<uint8_t> DetailPixels(int32_t kind) {
  constexpr int n = kDetailSize;
  std::vector<float> height(n * n), tone(n * n);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      const Sample s = PatternAt(kind, (x + 0.5f) / n, (y + 0.5f) / n);
      height[y * n + x] = s.height;
      tone[y * n + x] = s.tone;
    }
  // Neighbours wrap round the tile, so the normals match across its edges; x = -1 reads column 63.
  auto h = [&](int x, int y) { return height[((y + n) % n) * n + (x + n) % n]; };
  constexpr float kRelief = 6;  // slope of the normal per unit of height change across a pixel
  std::vector<uint8_t> pixels(n * n * 4);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      // The normal leans towards the lower side. Heights 0.4 on the left and 0.6 on the right give
      // x = -1.2 before normalizing, stored as red 30, green 128, blue 209.
      const Vec3 normal = glm::normalize(Vec3((h(x - 1, y) - h(x + 1, y)) * kRelief, (h(x, y - 1) - h(x, y + 1)) * kRelief, 1));
      uint8_t* p = &pixels[(y * n + x) * 4];
      for (int c = 0; c < 3; ++c) p[c] = static_cast<uint8_t>(std::lround((normal[c] * 0.5f + 0.5f) * 255));
      p[3] = static_cast<uint8_t>(std::lround(std::clamp(tone[y * n + x], 0.f, 1.f) * 255));
    }
  return pixels;
}

TextureId Detail(int32_t kind) {
  static std::array<Cached, 5> caches;
  // Also keeps `kind` a valid index into the caches.
  if (kind <= Material::NoDetail || kind >= static_cast<int32_t>(caches.size())) return 0;
  return Made(caches[kind], [kind](Renderer& r) {
    const std::vector<uint8_t> pixels = DetailPixels(kind);
    return r.CreateTexture(kDetailSize, kDetailSize, pixels.data(), true);
  });
}

}  // namespace eng::BuiltinTextures
