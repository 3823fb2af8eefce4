// The 2D draw list that the UI layer fills each frame and the renderer draws on top of the 3D
// scene, in order. Positions are screen pixels with the origin at the bottom-left corner (y up);
// the renderer maps them to the window. Texture 0 is plain white, so untextured quads are just
// coloured. Fonts and sprites upload their pixels with Renderer::CreateTexture.
//
// A quad is either an axis-aligned rectangle (x0..y1 with u0..v1) or, with `corners` set, any
// four points in order around it (rotated pieces, wedges of a radial fill), each with its own
// texture coordinate; it is drawn as the triangles (0, 1, 2) and (0, 2, 3), so a triangle is a
// quad whose last two points coincide. x0..y1 then hold the points' bounds.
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
  bool corners = false;
  float px[4] = {}, py[4] = {};  // the four points, screen pixels
  float pu[4] = {}, pv[4] = {};  // their texture coordinates

  // The four points whichever form the quad has (a rectangle runs lower-left, upper-left,
  // upper-right, lower-right).
  void Corner(int i, float& x, float& y, float& u, float& v) const {
    if (corners) {
      x = px[i];
      y = py[i];
      u = pu[i];
      v = pv[i];
      return;
    }
    const bool right = i >= 2, top = i == 1 || i == 2;
    x = right ? x1 : x0;
    y = top ? y1 : y0;
    u = right ? u1 : u0;
    v = top ? v1 : v0;
  }
  // Sets the four points and their bounds.
  void SetCorners(const float (&x)[4], const float (&y)[4], const float (&u)[4], const float (&v)[4]) {
    corners = true;
    x0 = x1 = x[0];
    y0 = y1 = y[0];
    for (int i = 0; i < 4; ++i) {
      px[i] = x[i];
      py[i] = y[i];
      pu[i] = u[i];
      pv[i] = v[i];
      x0 = x[i] < x0 ? x[i] : x0;
      x1 = x[i] > x1 ? x[i] : x1;
      y0 = y[i] < y0 ? y[i] : y0;
      y1 = y[i] > y1 ? y[i] : y1;
    }
  }
};

struct DrawList2D {
  std::vector<Quad2D> quads;
  void Clear() { quads.clear(); }
};

}  // namespace eng
