// A flat marker on the ground under an object: a circle, a cone (sector) along the object's
// forward, or a line (rectangle) along it. The background shows the whole area; the fill grows
// with the progress from 0 (nothing) to 1 (the whole area), so players see when a move lands.
// It lies `_height` above the object's position, flat (no projection onto uneven floors).
#pragma once

#include "engine/assets/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/RenderList.h"
#include "engine/render/RenderQueue.h"

namespace eng {

class SpellIndicator final : public Component {
 public:
  enum Shape : int32_t { Circle = 0, Cone = 1, Line = 2 };

  int32_t _shape = Circle;
  float _radius = 2;    // circle and cone radius; line length
  float _width = 1;     // line width
  float _angle = 90;    // cone opening, degrees
  Color _color{1, 0.25f, 0.2f, 0.25f};
  Color _fillColor{1, 0.25f, 0.2f, 0.6f};
  float _height = 0.03f;
  float _progress = 0;
  ENG_FIELDS(_shape, _radius, _width, _angle, _color, _fillColor, _height, _progress)

  static const std::vector<SpellIndicator*>& AllEnabled() { return RenderList<SpellIndicator>::Instance().Items(); }

  float Progress() const { return _progress; }
  // Clamped to [0, 1].
  void SetProgress(float progress) { _progress = Math::Clamp01(progress); }

  void AppendTo(GeometryBatch& batch) const;

  void OnEnable() override { RenderList<SpellIndicator>::Instance().Add(this); }
  void OnDisable() override { RenderList<SpellIndicator>::Instance().Remove(this); }

 private:
  friend class RenderList<SpellIndicator>;
  void AppendShape(GeometryBatch& batch, float scale, const Color& color, float lift) const;
  int32_t _listIndex = -1;
};

}  // namespace eng
