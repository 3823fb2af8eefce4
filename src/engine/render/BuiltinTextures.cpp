/*
 * Generates the disc's pixels on the first call for each renderer and caches the texture id by the
 * renderer's serial, so a new renderer gets its own upload.
 */
#include "engine/render/BuiltinTextures.h"

#include "engine/render/Renderer.h"

#include <cmath>
#include <vector>

namespace eng::BuiltinTextures {

TextureId SoftDisc() {
  static uint64_t serial = 0;
  static TextureId id = 0;
  Renderer* r = Renderer::Current();
  if (!r) return 0;
  if (serial == r->Serial()) return id;
  constexpr int kSize = 64;
  std::vector<uint8_t> pixels(kSize * kSize * 4);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      const float dx = (x + 0.5f) / kSize * 2 - 1, dy = (y + 0.5f) / kSize * 2 - 1;
      const float d = std::sqrt(dx * dx + dy * dy);
      // Solid to half the radius, then a smoothstep fade: d = 0.75 gives a = 0.5 and an alpha byte
      // of 128.
      const float a = d >= 1 ? 0.f : (d < 0.5f ? 1.f : 1.f - (d - 0.5f) / 0.5f);
      uint8_t* p = &pixels[(y * kSize + x) * 4];
      p[0] = p[1] = p[2] = 255;
      p[3] = static_cast<uint8_t>(a * a * (3 - 2 * a) * 255.f + 0.5f);
    }
  id = r->CreateTexture(kSize, kSize, pixels.data(), true);
  serial = r->Serial();
  return id;
}

}  // namespace eng::BuiltinTextures
