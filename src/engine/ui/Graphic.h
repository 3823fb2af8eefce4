// The base of everything the UI draws (images, texts). A graphic needs a RectTransform on its
// object and a canvas above it. It has a colour and may be a raycast target: the graphic
// raycaster finds pointer hits only on raycast targets. Selectables tint their target graphic
// through SetTint, which multiplies the colour without changing it.
#pragma once

#include "engine/assets/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/UIMesh.h"

namespace eng {

class Canvas;
class RectTransform;

struct UIDrawContext {
  float pixelsPerUnit = 1;  // screen pixels per local unit (canvas scale times object scale)
  float alpha = 1;          // canvas groups above
};

class Graphic : public Component {
 public:
  Color _color{1, 1, 1, 1};
  bool _raycastTarget = true;
  ENG_FIELDS(_color, _raycastTarget)

  const Color& GetColor() const { return _color; }
  void SetColor(const Color& c) { _color = c; }
  void SetAlpha(float a) { _color.a = a; }
  const Color& Tint() const { return _tint; }
  void SetTint(const Color& c) { _tint = c; }

  RectTransform* GetRect() const;
  // The nearest enabled canvas at or above this object.
  Canvas* GetCanvas() const;

  // Fills `mesh` with what to draw in local units within `rect`.
  virtual void Populate(UIMesh& mesh, const UIRect& rect, const UIDrawContext& ctx) = 0;
  // Finer hit test than the rectangle (a point in local units already inside it).
  virtual bool HitTest(const Vec2&) const { return true; }

 protected:
  Color32 FinalColor(const UIDrawContext& ctx) const;

 private:
  Color _tint{1, 1, 1, 1};
};

}  // namespace eng
