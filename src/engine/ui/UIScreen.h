// The screen the UI lays out on: its pixel size (the current renderer's, unless a test or a
// headless run sets one) and the device's safe area (the whole screen unless configured, e.g. to
// mimic a phone's notch). Pixels, origin bottom-left.
#pragma once

#include "engine/core/Math.h"

namespace eng {

struct UIRect {
  Vec2 min{0}, max{0};
  Vec2 Size() const { return max - min; }
  Vec2 Center() const { return (min + max) * 0.5f; }
  bool Contains(const Vec2& p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
  bool operator==(const UIRect&) const = default;
};

class UIScreen {
 public:
  static Vec2 Size();
  // A fixed size; {0, 0} goes back to the renderer's.
  static void SetSize(const Vec2& pixels);
  static UIRect SafeArea();
  static void SetSafeArea(const UIRect& pixels);
  static void ClearSafeArea();
};

}  // namespace eng
