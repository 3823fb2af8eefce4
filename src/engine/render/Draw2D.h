// The 2D draw list that the UI layer fills each frame and the renderer draws on top of the 3D
// scene, in order. Positions are screen pixels with the origin at the bottom-left corner (y up);
// the renderer maps them to the window. Texture 0 is plain white, so untextured quads are just
// coloured. Fonts and sprites upload their pixels with Renderer::CreateTexture.
#pragma once

#include <cstdint>
#include <vector>

namespace eng {

using TextureId = uint32_t;

struct Quad2D {
  float x0, y0, x1, y1;         // screen rectangle, pixels
  float u0 = 0, v0 = 0, u1 = 1, v1 = 1;  // texture rectangle (v0 at y0)
  uint8_t r = 255, g = 255, b = 255, a = 255;
  TextureId texture = 0;
  // Scissor rectangle in screen pixels; a zero-sized clip means none.
  float clipX0 = 0, clipY0 = 0, clipX1 = 0, clipY1 = 0;
};

struct DrawList2D {
  std::vector<Quad2D> quads;
  void Clear() { quads.clear(); }
};

}  // namespace eng
