/*
 * Builds the mesh of a sprite image. Populate first lets DrawnRect shrink the rectangle to the
 * sprite's proportions if asked, then adds one rectangle, a cropped one for straight fills, or
 * polygons for radial fills. Positions and texture coordinates are cut together throughout, so a
 * partial fill uncovers the picture instead of squeezing it.
 */
#include "engine/ui/Image.h"

#include "engine/ui/SpriteCache.h"

#include <cmath>

namespace eng {

namespace {

// Keeps the part of `poly` on the left of the directed line through `c` along `dir`.
std::vector<UIVertex> ClipHalfPlane(const std::vector<UIVertex>& poly, const Vec2& c, const Vec2& dir) {
  std::vector<UIVertex> out;
  // A cross product, positive to the left of dir: with dir (1, 0) and c at the origin, the point
  // (0, 5) gives 5 and is kept.
  auto side = [&](const Vec2& p) { return dir.x * (p.y - c.y) - dir.y * (p.x - c.x); };
  for (size_t i = 0; i < poly.size(); ++i) {
    const UIVertex& a = poly[i];
    const UIVertex& b = poly[(i + 1) % poly.size()];
    const float sa = side(a.position), sb = side(b.position);
    if (sa >= 0) out.push_back(a);
    if ((sa >= 0) != (sb >= 0)) {
      // The signs differ here, so the divisor is not zero. Sides of 3 and -1 cut the edge at t = 3
      // / 4.
      const float t = sa / (sa - sb);
      out.push_back({a.position + (b.position - a.position) * t, a.uv + (b.uv - a.uv) * t});
    }
  }
  return out;
}

Vec2 Direction(float degrees) {
  const float r = degrees * Math::Deg2Rad;
  return {std::cos(r), std::sin(r)};
}

}  // namespace

UIRect Image::DrawnRect(const UIRect& rect) const {
  if (!_preserveAspect) return rect;
  const Vec2 px = SpriteCache::Instance().PixelSize(_sprite);
  if (px.x <= 0 || px.y <= 0) return rect;
  const Vec2 size = rect.Size();
  if (size.x <= 0 || size.y <= 0) return rect;
  const float spriteAspect = px.x / px.y;
  Vec2 fitted = size;
  if (size.x / size.y > spriteAspect)
    fitted.x = size.y * spriteAspect;
  else
    fitted.y = size.x / spriteAspect;
  // The fitted rectangle keeps the pivot where it was, as the rectangle's own pivot does.
  const Vec2 pivot = size.x > 0 && size.y > 0 ? -rect.min / size : Vec2{0.5f};
  // The local origin is the pivot, hence -min / size above. A 200 x 100 rectangle centred on it
  // with a square sprite is fitted to 100 wide, and x starts at -100 + 100 * 0.5 = -50.
  const Vec2 min = rect.min + (size - fitted) * pivot;
  return {min, min + fitted};
}

void Image::Populate(UIMesh& mesh, const UIRect& rect, const UIDrawContext& ctx) {
  const UIRect r = DrawnRect(rect);
  const Vec4 uv{_sprite._uvRect.x, _sprite._uvRect.y, _sprite._uvRect.x + _sprite._uvRect.z,
                _sprite._uvRect.y + _sprite._uvRect.w};
  const Color32 color = FinalColor(ctx);
  const TextureId tex = SpriteCache::Instance().Texture(_sprite);
  if (_type != Type::Filled) return mesh.AddRect(r, uv, color, tex);

  const float amount = Math::Clamp01(_fillAmount);
  if (amount <= 0) return;
  if (_fillMethod == FillMethod::Horizontal || _fillMethod == FillMethod::Vertical) {
    const int axis = _fillMethod == FillMethod::Horizontal ? 0 : 1;
    UIRect part = r;
    Vec4 partUv = uv;
    const float span = r.max[axis] - r.min[axis];
    const float uvSpan = axis == 0 ? uv.z - uv.x : uv.w - uv.y;
    // Origin 1 fills from the right or top, other values from the left or bottom. For x from 0 to
    // 200 and uv from 0 to 1, an amount of 0.25 leaves 150 to 200 and 0.75 to 1.
    if (_fillOrigin == 1) {
      part.min[axis] = r.max[axis] - span * amount;
      (axis == 0 ? partUv.x : partUv.y) = (axis == 0 ? uv.z : uv.w) - uvSpan * amount;
    } else {
      part.max[axis] = r.min[axis] + span * amount;
      (axis == 0 ? partUv.z : partUv.w) = (axis == 0 ? uv.x : uv.y) + uvSpan * amount;
    }
    return mesh.AddRect(part, partUv, color, tex);
  }
  PopulateRadial(mesh, r, uv, color, tex);
}

void Image::PopulateRadial(UIMesh& mesh, const UIRect& r, const Vec4& uv, Color32 color, TextureId tex) const {
  const float amount = Math::Clamp01(_fillAmount);
  if (amount >= 1) return mesh.AddRect(r, uv, color, tex);
  static constexpr float kOriginAngle[4] = {-90, 0, 90, 180};  // bottom, right, top, left
  // The double modulo brings negative origins into 0 to 3, so -1 becomes 3.
  const float start = kOriginAngle[((_fillOrigin % 4) + 4) % 4];
  // At amount 0.25 the sweep is 90; clockwise from the top (90) it covers 0 to 90 degrees, the
  // upper right quarter.
  const float sweep = 360 * amount;
  // As counter-clockwise angles from +x: [from, from + sweep].
  const float from = _fillClockwise ? start - sweep : start;
  const std::vector<UIVertex> rect{{{r.min.x, r.min.y}, {uv.x, uv.y}},
                                   {{r.max.x, r.min.y}, {uv.z, uv.y}},
                                   {{r.max.x, r.max.y}, {uv.z, uv.w}},
                                   {{r.min.x, r.max.y}, {uv.x, uv.w}}};
  const Vec2 c = r.Center();
  // Pieces of at most 90 degrees are convex: the rectangle cut by the two rays bounding each.
  const int pieces = int(std::ceil(sweep / 90.f - 1e-4f));
  // At amount 0.6 the sweep of 216 degrees gives ceil(2.4) = 3 pieces of 72 each. The small
  // subtraction above keeps rounding error from adding another piece.
  for (int i = 0; i < pieces; ++i) {
    const float a = from + sweep * float(i) / float(pieces);
    const float b = from + sweep * float(i + 1) / float(pieces);
    std::vector<UIVertex> piece = ClipHalfPlane(rect, c, Direction(a));
    // Reversing the direction keeps the right side of the second ray, which leaves the wedge
    // between a and b.
    piece = ClipHalfPlane(piece, c, -Direction(b));
    mesh.AddPolygon(piece, color, tex);
  }
}

}  // namespace eng
