/*
 * Places a UI rectangle by walking its parent chain from the root down and writing each level's
 * local position to its Transform. Place() compares the Transform with the position it wrote last
 * and takes a difference as a direct move. Setters therefore sync before changing a field, to
 * settle such a move under the old values, and again afterwards to write the result.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"

#include <cmath>

namespace eng {

Vec2 RectTransform::ResolvedSizeDelta() const {
  Vec2 size = _sizeDelta;
  for (int axis = 0; axis < 2; ++axis)
    if (std::isnan(size[axis])) size[axis] = _anchorMin[axis] == _anchorMax[axis] ? 100.f : 0.f;
  return size;
}

RectTransform* RectTransform::ParentRect() const {
  const Transform* parent = Owner().GetTransform().Parent();
  return parent ? parent->Owner().GetComponent<RectTransform>() : nullptr;
}

UIRect RectTransform::SyncChain() {
  RectTransform* parent = ParentRect();
  if (!parent) return Place(nullptr);
  const UIRect parentRect = parent->SyncChain();
  return Place(&parentRect);
}

UIRect RectTransform::Place(const UIRect* parentRect) {
  ResolveSizeDelta();
  // Must come before the anchors, pivot and size delta are read, so that changes the canvas makes
  // to them count in this pass.
  if (Canvas* canvas = GetComponent<Canvas>(); canvas && canvas->Enabled()) canvas->DriveRoot(*this);
  const Vec2 anchor = _anchorMin + (_anchorMax - _anchorMin) * _pivot;
  // A parent 200 wide with a centred pivot has min.x -100; anchors meeting at 1 give reference
  // 100, and an anchored x of -10 puts the pivot at local 90.
  const Vec2 reference = parentRect ? parentRect->min + parentRect->Size() * anchor : Vec2{0};
  Transform& t = GetTransform();
  const Vec3 local = t.LocalPosition();
  // On the first pass the fields win over whatever position the Transform holds.
  if (_written && Vec2(local) != _lastWritten) _anchoredPosition = Vec2(local) - reference;
  const Vec2 want = reference + _anchoredPosition;
  if (!_written || want != Vec2(local)) t.SetLocalPosition({want.x, want.y, local.z});
  _lastWritten = want;
  _written = true;
  const Vec2 parentSize = parentRect ? parentRect->Size() : Vec2{0};
  const Vec2 size = parentSize * (_anchorMax - _anchorMin) + _sizeDelta;
  return {-_pivot * size, (Vec2{1} - _pivot) * size};
}

UIRect RectTransform::Rect() {
  RectTransform* parent = ParentRect();
  if (Canvas* canvas = GetComponent<Canvas>(); canvas && canvas->Enabled()) canvas->DriveRoot(*this);
  const Vec2 parentSize = parent ? parent->Rect().Size() : Vec2{0};
  const Vec2 size = parentSize * (_anchorMax - _anchorMin) + ResolvedSizeDelta();
  return {-_pivot * size, (Vec2{1} - _pivot) * size};
}

Vec2 RectTransform::AnchoredPosition() {
  Sync();
  return _anchoredPosition;
}

void RectTransform::SetAnchorMin(const Vec2& v) {
  Sync();
  _anchorMin = v;
  Sync();
}

void RectTransform::SetAnchorMax(const Vec2& v) {
  Sync();
  _anchorMax = v;
  Sync();
}

void RectTransform::SetAnchors(const Vec2& min, const Vec2& max) {
  Sync();
  _anchorMin = min;
  _anchorMax = max;
  Sync();
}

void RectTransform::SetPivot(const Vec2& v) {
  Sync();
  _pivot = v;
  Sync();
}

void RectTransform::SetSizeDelta(const Vec2& v) {
  Sync();
  _sizeDelta = v;
  Sync();
}

void RectTransform::SetAnchoredPosition(const Vec2& v) {
  Sync();
  _anchoredPosition = v;
  Sync();
}

Vec2 RectTransform::OffsetMin() {
  Sync();
  return _anchoredPosition - _sizeDelta * _pivot;
}

Vec2 RectTransform::OffsetMax() {
  Sync();
  return _anchoredPosition + _sizeDelta * (Vec2{1} - _pivot);
}

// Keeps the upper-right corner fixed. With size 100, pivot 0.5 and position 0, moving the lower
// offset from -50 to -30 gives size 80 and position 10, so OffsetMax() stays 50.
void RectTransform::SetOffsetMin(const Vec2& v) {
  const Vec2 offset = v - OffsetMin();
  _sizeDelta -= offset;
  _anchoredPosition += offset * (Vec2{1} - _pivot);
  Sync();
}

void RectTransform::SetOffsetMax(const Vec2& v) {
  const Vec2 offset = v - OffsetMax();
  _sizeDelta += offset;
  _anchoredPosition += offset * _pivot;
  Sync();
}

void RectTransform::Stretch() {
  // Without this, the last Sync() would take over a pending direct move and replace the zero
  // position.
  Sync();
  _anchorMin = Vec2{0};
  _anchorMax = Vec2{1};
  _sizeDelta = Vec2{0};
  _anchoredPosition = Vec2{0};
  Sync();
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
  if (axis < 0 || axis > 1) return;
  Sync();
  RectTransform* parent = ParentRect();
  const float parentSize = parent ? parent->Rect().Size()[axis] : 0.f;
  // Inverts the size formula of Rect(): 150 in a parent 200 wide with anchors 0 and 1 stores -50.
  _sizeDelta[axis] = size - parentSize * (_anchorMax[axis] - _anchorMin[axis]);
  Sync();
}

void RectTransform::GetLocalCorners(Vec3 out[4]) {
  const UIRect r = Rect();
  out[0] = {r.min.x, r.min.y, 0};
  out[1] = {r.min.x, r.max.y, 0};
  out[2] = {r.max.x, r.max.y, 0};
  out[3] = {r.max.x, r.min.y, 0};
}

void RectTransform::GetWorldCorners(Vec3 out[4]) {
  Sync();
  GetLocalCorners(out);
  const Transform& t = GetTransform();
  for (int i = 0; i < 4; ++i) out[i] = t.TransformPoint(out[i]);
}

}  // namespace eng
