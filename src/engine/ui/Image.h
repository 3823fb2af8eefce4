// A picture or a plain coloured rectangle. Filled images show only part of themselves:
// horizontally, vertically or as a clock sweep (radial 360) by the fill amount, from the fill
// origin. Preserve aspect fits the sprite's proportions inside the rectangle.
#pragma once

#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"

namespace eng {

class Image : public Graphic {
 public:
  enum class Type : int32_t { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };  // sliced and tiled draw as simple
  // Radial90 and Radial180 draw as Radial360.
  enum class FillMethod : int32_t { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };
  // Fill origins: horizontal 0 left, 1 right; vertical 0 bottom, 1 top;
  // radial 0 bottom, 1 right, 2 top, 3 left.

  Sprite _sprite;
  Type _type = Type::Simple;
  FillMethod _fillMethod = FillMethod::Radial360;
  float _fillAmount = 1;
  bool _fillClockwise = true;
  int32_t _fillOrigin = 0;
  bool _preserveAspect = false;
  ENG_FIELDS_BASE(Graphic, _sprite, _type, _fillMethod, _fillAmount, _fillClockwise, _fillOrigin, _preserveAspect)

  const Sprite& GetSprite() const { return _sprite; }
  void SetSprite(const Sprite& s) { _sprite = s; }
  float FillAmount() const { return _fillAmount; }
  void SetFillAmount(float f) { _fillAmount = Math::Clamp01(f); }

  void Populate(UIMesh& mesh, const UIRect& rect, const UIDrawContext& ctx) override;
  // The rectangle actually drawn, after preserve aspect.
  UIRect DrawnRect(const UIRect& rect) const;

 private:
  void PopulateRadial(UIMesh& mesh, const UIRect& r, const Vec4& uv, Color32 color, TextureId tex) const;
};

}  // namespace eng
