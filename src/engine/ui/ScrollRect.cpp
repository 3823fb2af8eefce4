/*
 * Scrolls a content rectangle inside a viewport by dragging, wheel, glide or normalized position.
 * These routes end in SetContentPosition, which honours the enabled axes and reports changes.
 * Bounds measures both rectangles in viewport space, and Offset derives from them the correction
 * that brings the content back to its limits. LateUpdate samples the speed during a drag, then
 * uses it for the glide or springs the content back.
 */
#include "engine/ui/ScrollRect.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

#include <cmath>

namespace eng {

namespace {
// Damps an overshoot so that it approaches but never reaches the view size: in a view of 100,
// pulling 100 too far shows about 35. The sign follows the input.
float RubberDelta(float overStretching, float viewSize) {
  return (1 - 1 / (std::abs(overStretching) * 0.55f / viewSize + 1)) * viewSize * (overStretching < 0 ? -1.f : 1.f);
}
}  // namespace

RectTransform* ScrollRect::Viewport() {
  if (RectTransform* v = _viewport.Get()) return v;
  // Without an assigned viewport, the object's own rectangle serves.
  return GetComponent<RectTransform>();
}

bool ScrollRect::Bounds(UIRect& content, UIRect& view) {
  RectTransform* c = _content.Get();
  RectTransform* v = Viewport();
  if (!c || !v) return false;
  view = v->Rect();
  Vec3 corners[4];
  c->GetWorldCorners(corners);
  const Transform& vt = v->GetTransform();
  // Inverted extremes let the first corner set both. The box around all four corners also covers
  // content that is scaled or rotated.
  Vec2 lo{1e30f}, hi{-1e30f};
  for (const Vec3& w : corners) {
    const Vec2 p = Vec2(vt.InverseTransformPoint(w));
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  content = {lo, hi};
  return true;
}

// Returns what must be added after a move by `delta` to stay within the limits, and zero when
// movement is unrestricted or a rectangle is missing.
Vec2 ScrollRect::Offset(const Vec2& delta) {
  UIRect content, view;
  if (_movementType == MovementType::Unrestricted || !Bounds(content, view)) return Vec2{0};
  content.min += delta;
  content.max += delta;
  Vec2 offset{0};
  for (int axis = 0; axis < 2; ++axis) {
    if ((axis == 0 && !_horizontal) || (axis == 1 && !_vertical)) continue;
    const float cSize = content.max[axis] - content.min[axis], vSize = view.max[axis] - view.min[axis];
    if (cSize <= vSize) {
      // Smaller than the view: held at its start (left edge, or top edge for vertical lists).
      offset[axis] = axis == 0 ? view.min.x - content.min.x : view.max.y - content.max.y;
      continue;
    }
    // Larger content must cover the view: with the view starting at 0, content starting at 10
    // leaves a gap and gets -10.
    if (content.min[axis] > view.min[axis]) offset[axis] = view.min[axis] - content.min[axis];
    if (content.max[axis] < view.max[axis]) offset[axis] = view.max[axis] - content.max[axis];
  }
  return offset;
}

void ScrollRect::SetContentPosition(Vec2 position) {
  RectTransform* c = _content.Get();
  if (!c) return;
  const Vec2 old = c->AnchoredPosition();
  // A disabled axis keeps its current value whatever the caller asks for.
  if (!_horizontal) position.x = old.x;
  if (!_vertical) position.y = old.y;
  // LateUpdate calls this every frame, so content at rest must not fire the event.
  if (position == old) return;
  c->SetAnchoredPosition(position);
  OnValueChanged.Invoke(NormalizedPosition());
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData& e) {
  e.useDragThreshold = true;
  // A press stops a running glide, even if no drag follows.
  _velocity = Vec2{0};
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
  RectTransform* v = Viewport();
  if (!v || !_content) return;
  if (!UISystem::ScreenToLocal(*v, e.position, _pointerStart)) return;
  _contentStart = _content->AnchoredPosition();
  _dragging = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
  RectTransform* v = Viewport();
  Vec2 local;
  if (!_dragging || !v || !_content || !UISystem::ScreenToLocal(*v, e.position, local)) return;
  // Measured from the start of the drag, not from the last event, so earlier damping does not
  // build up.
  Vec2 position = _contentStart + (local - _pointerStart);
  const Vec2 current = _content->AnchoredPosition();
  const Vec2 offset = Offset(position - current);
  // This alone is the clamped position; elastic movement then adds a damped part of the overshoot
  // back.
  position += offset;
  if (_movementType == MovementType::Elastic) {
    // Past the edge the content follows the finger less and less.
    const Vec2 view = v->Rect().Size();
    for (int axis = 0; axis < 2; ++axis)
      if (offset[axis] != 0 && view[axis] > 0) position[axis] -= RubberDelta(offset[axis], view[axis]);
  }
  SetContentPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData&) { _dragging = false; }

void ScrollRect::OnScroll(PointerEventData& e) {
  if (!_content) return;
  Vec2 delta = e.scrollDelta;
  // Wheels scroll vertically; a horizontal-only view takes the vertical wheel too.
  if (!_vertical && _horizontal && delta.x == 0) delta.x = delta.y;
  delta.y = -delta.y;  // wheel up moves the content down, showing what is above
  Vec2 position = _content->AnchoredPosition() + delta * _scrollSensitivity;
  // Elastic content may overshoot here; LateUpdate brings it back.
  if (_movementType == MovementType::Clamped) position += Offset(position - _content->AnchoredPosition());
  _velocity = Vec2{0};
  SetContentPosition(position);
}

void ScrollRect::LateUpdate() {
  RectTransform* c = _content.Get();
  if (!c) return;
  const float dt = Time::UnscaledDeltaTime();
  const Vec2 position = c->AnchoredPosition();
  if (_dragging) {
    // Track the drag speed for the glide that follows.
    if (dt > 0 && _inertia) _velocity = glm::mix(_velocity, (position - _previousPosition) / dt, std::min(1.f, dt * 10));
    _previousPosition = position;
    return;
  }
  const Vec2 offset = Offset(Vec2{0});
  Vec2 next = position;
  for (int axis = 0; axis < 2; ++axis) {
    if (_movementType == MovementType::Elastic && offset[axis] != 0) {
      // Spring back within about `_elasticity` seconds.
      const float k = _elasticity > 0 ? std::min(1.f, dt / _elasticity) : 1.f;
      next[axis] += offset[axis] * k;
      _velocity[axis] = 0;
    } else if (_inertia) {
      // The rate is the share of speed left after one second, so the glide does not depend on the
      // frame rate; 0.5 halves it each second.
      _velocity[axis] *= std::pow(_decelerationRate, dt);
      // Below one unit per second the glide stops instead of fading endlessly.
      if (std::abs(_velocity[axis]) < 1) _velocity[axis] = 0;
      next[axis] += _velocity[axis] * dt;
    } else {
      _velocity[axis] = 0;
    }
  }
  if (_movementType == MovementType::Clamped) {
    // Checks the planned move before it is applied, and an axis that hits its limit loses its
    // speed.
    const Vec2 fix = Offset(next - position);
    if (fix.x != 0) _velocity.x = 0;
    if (fix.y != 0) _velocity.y = 0;
    next += fix;
  }
  SetContentPosition(next);
  // Gives the next drag a current position to measure its speed from.
  _previousPosition = next;
}

Vec2 ScrollRect::NormalizedPosition() {
  UIRect content, view;
  if (!Bounds(content, view)) return Vec2{0};
  Vec2 out{0};
  for (int axis = 0; axis < 2; ++axis) {
    const float range = (content.max[axis] - content.min[axis]) - (view.max[axis] - view.min[axis]);
    if (range <= 0) {
      out[axis] = content.min[axis] > view.min[axis] ? 1.f : 0.f;
      continue;
    }
    // 0 shows the left or bottom end and 1 the right or top: content of 300 in a view of 100 has a
    // range of 200, and its start lying 200 below the view's gives 1.
    out[axis] = (view.min[axis] - content.min[axis]) / range;
  }
  return out;
}

void ScrollRect::SetNormalizedPosition(const Vec2& p) {
  UIRect content, view;
  RectTransform* c = _content.Get();
  if (!c || !Bounds(content, view)) return;
  Vec2 position = c->AnchoredPosition();
  for (int axis = 0; axis < 2; ++axis) {
    const float range = (content.max[axis] - content.min[axis]) - (view.max[axis] - view.min[axis]);
    // Content that fits the view has no range to scroll, so this axis stays put.
    if (range <= 0) continue;
    const float wantMin = view.min[axis] - Math::Clamp01(p[axis]) * range;
    // Moves by the difference between the wanted and the current edge, whatever the anchors and
    // pivot are.
    position[axis] += wantMin - content.min[axis];
  }
  // Otherwise a leftover glide would carry the content away from the requested position.
  _velocity = Vec2{0};
  SetContentPosition(position);
}

}  // namespace eng
