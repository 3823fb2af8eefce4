/*
 * Divides the safe area's pixel corners by the screen size to get anchors, repeated every late
 * update but written only when they differ, and skipped while the screen is empty.
 */
#include "engine/ui/SafeArea.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIScreen.h"

namespace eng {

void SafeArea::Apply() {
  RectTransform* rt = GetComponent<RectTransform>();
  const Vec2 screen = UIScreen::Size();
  if (!rt || screen.x <= 0 || screen.y <= 0) return;
  const UIRect safe = UIScreen::SafeArea();
  const Vec2 max = safe.max / screen;
  const Vec2 min = _fitMin ? safe.min / screen : rt->AnchorMin();
  if (max != rt->AnchorMax() || min != rt->AnchorMin()) rt->SetAnchors(min, max);
}

}  // namespace eng
