// A ribbon behind a moving object: a point is dropped whenever the object has moved
// `_minVertexDistance` since the last one, and points older than `_time` seconds (scaled time)
// fall off the tail. Clear() forgets every point, so a pooled object reused elsewhere does not
// draw a streak from its previous place.
#pragma once

#include "engine/assets/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/RenderList.h"
#include "engine/render/RenderQueue.h"

#include <deque>
#include <string>

namespace eng {

class TrailRenderer final : public Component {
 public:
  float _time = 0.5f;
  float _startWidth = 0.3f;
  float _endWidth = 0;
  Color _startColor{1, 1, 1, 1};
  Color _endColor{1, 1, 1, 0};
  float _minVertexDistance = 0.1f;
  bool _emitting = true;
  bool _additive = false;
  ENG_FIELDS(_time, _startWidth, _endWidth, _startColor, _endColor, _minVertexDistance, _emitting, _additive)

  struct Point {
    Vec3 position;
    double born;  // scaled seconds
  };

  static const std::vector<TrailRenderer*>& AllEnabled() { return RenderList<TrailRenderer>::Instance().Items(); }

  void Clear() { _points.clear(); }
  bool Emitting() const { return _emitting; }
  void SetEmitting(bool on) { _emitting = on; }
  size_t PointCount() const { return _points.size(); }
  const std::deque<Point>& Points() const { return _points; }

  // A strip from the oldest point to the object, facing the camera.
  void AppendTo(GeometryBatch& batch, const Vec3& cameraPosition) const;

  void OnEnable() override { RenderList<TrailRenderer>::Instance().Add(this); }
  void OnDisable() override { RenderList<TrailRenderer>::Instance().Remove(this); }
  void LateUpdate() override;

 private:
  friend class RenderList<TrailRenderer>;
  int32_t _listIndex = -1;
  std::deque<Point> _points;
};

}  // namespace eng
