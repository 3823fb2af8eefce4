/*
 * Finds the rectangle and canvas a graphic depends on, and combines its colour, tint and inherited
 * alpha into the colour to draw.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace eng {

RectTransform* Graphic::GetRect() const { return GetComponent<RectTransform>(); }

Canvas* Graphic::GetCanvas() const {
  for (const Transform* t = &GetTransform(); t; t = t->Parent())
    if (Canvas* c = t->Owner().GetComponent<Canvas>(); c && c->Enabled()) return c;
  return nullptr;
}

Color32 Graphic::FinalColor(const UIDrawContext& ctx) const {
  Color c{_color.r * _tint.r, _color.g * _tint.g, _color.b * _tint.b, _color.a * _tint.a * ctx.alpha};
  // Channels may exceed 1 after multiplying, so they are limited before conversion.
  c.r = Math::Clamp01(c.r);
  c.g = Math::Clamp01(c.g);
  c.b = Math::Clamp01(c.b);
  c.a = Math::Clamp01(c.a);
  return ToColor32(c);
}

}  // namespace eng
