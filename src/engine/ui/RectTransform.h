// The rectangle of a UI object, next to its Transform. The parent's rectangle, the anchors
// (fractions of the parent's size), the pivot (fraction of its own size) and the offsets decide
// where it is; the Transform keeps rotation and scale and is written with the resulting local
// position, so GetWorldCorners and Transform::Position agree. Moving the Transform directly
// (e.g. placing a marker at a screen point) is taken over as a new anchored position.
//
// Units are canvas units: screen pixels divided by the canvas's scale factor. Under a screen
// overlay canvas, world positions are screen pixels (origin bottom-left).
//
// A size delta left out of a file depends on the anchors: 100 units along an axis whose anchors
// meet, 0 along an axis they stretch over, so that a stretched child fills its anchors' span.
#pragma once

#include "engine/assets/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/UIScreen.h"

#include <limits>

namespace eng {

class RectTransform final : public Component {
 public:
  static constexpr float kUnsetSize = std::numeric_limits<float>::quiet_NaN();

  Vec2 _anchorMin{0.5f};
  Vec2 _anchorMax{0.5f};
  Vec2 _anchoredPosition{0};  // pivot relative to the anchors' reference point
  Vec2 _sizeDelta{kUnsetSize};  // size beyond the anchors' span (unset: see above)
  Vec2 _pivot{0.5f};
  ENG_FIELDS(_anchorMin, _anchorMax, _anchoredPosition, _sizeDelta, _pivot)

  Vec2 AnchorMin() const { return _anchorMin; }
  Vec2 AnchorMax() const { return _anchorMax; }
  Vec2 Pivot() const { return _pivot; }
  Vec2 SizeDelta() const { return ResolvedSizeDelta(); }
  Vec2 AnchoredPosition();
  void SetAnchorMin(const Vec2& v);
  void SetAnchorMax(const Vec2& v);
  void SetAnchors(const Vec2& min, const Vec2& max);
  void SetPivot(const Vec2& v);
  void SetSizeDelta(const Vec2& v);
  void SetAnchoredPosition(const Vec2& v);
  // Corner offsets from the anchors: lower-left and upper-right.
  Vec2 OffsetMin();
  Vec2 OffsetMax();
  void SetOffsetMin(const Vec2& v);
  void SetOffsetMax(const Vec2& v);
  // Stretches to the parent's rectangle with no offsets.
  void Stretch();
  // Sets the size along one axis (0 x, 1 y) keeping the anchors.
  void SetSizeWithCurrentAnchors(int axis, float size);

  // The rectangle in its own local space (the pivot at the origin).
  UIRect Rect();
  Vec2 Size() { return Rect().Size(); }
  // Lower-left, upper-left, upper-right, lower-right.
  void GetLocalCorners(Vec3 out[4]);
  void GetWorldCorners(Vec3 out[4]);

  // The rectangle transform of the parent object, or null at a UI root.
  RectTransform* ParentRect() const;
  // Brings the Transform's local position up to date with the parents and fields.
  void Sync() { SyncChain(); }
  // Sync for a layout walking down the tree: the parent's rectangle is already up to date (null
  // when the parent has no rectangle). Returns this rectangle, as Rect() would.
  UIRect Place(const UIRect* parentRect);
  // The first layout happens at once, so that later direct moves of the Transform are seen.
  void Awake() override { Sync(); }

 private:
  // Syncs the parent chain top-down, each level once; returns this rectangle.
  UIRect SyncChain();
  // The size delta with an unset axis taken from the anchors.
  Vec2 ResolvedSizeDelta() const;
  // Fixes an unset size delta once, so that later anchor changes keep the size it had.
  void ResolveSizeDelta() { _sizeDelta = ResolvedSizeDelta(); }

  Vec2 _lastWritten{0};
  bool _written = false;
};

}  // namespace eng
