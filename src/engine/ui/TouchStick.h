// The on-screen stick of the touch input rig: pressing it and dragging moves its knob up to the
// movement range from the centre and reports the offset divided by the range as the rig's
// horizontal and vertical axes (each in [-1, 1]); letting go springs back to 0. Needs a raycast
// graphic on its object (the stick's base). Several fingers may be down: the stick follows the
// one that pressed it.
//
// With a base (the drawn ring and knob, a child anchored at the middle of the stick's object),
// the stick's object is the touch zone and the mode says where the base sits:
//   Floating    the base jumps to where the finger lands and is dragged along past the range
//   Fixed       the base jumps to where the finger lands and stays there until it lifts
//   Stationary  the base never moves; only presses on it count
// Without a base the stick's object is the base and every mode reads as stationary. Offsets up
// to the dead zone (a part of the range, 0..1) read as 0; the rest is rescaled to reach 1.
#pragma once

#include "engine/assets/Fields.h"
#include "engine/assets/References.h"
#include "engine/core/Component.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectTransform.h"

#include <string>

namespace eng {

class TouchStick final : public Component,
                         public IPointerDownHandler,
                         public IPointerUpHandler,
                         public IDragHandler,
                         public IInitializePotentialDragHandler {
 public:
  enum class Mode : int32_t { Floating = 0, Fixed = 1, Stationary = 2 };

  std::string _horizontalAxis = "Horizontal";
  std::string _verticalAxis = "Vertical";
  float _movementRange = 60;  // canvas units
  ObjectRef<RectTransform> _knob;
  ObjectRef<RectTransform> _base;
  Mode _mode = Mode::Floating;
  float _deadZone = 0;
  ENG_FIELDS(_horizontalAxis, _verticalAxis, _movementRange, _knob, _base, _mode, _deadZone)

  Vec2 Value() const { return _value; }
  bool Held() const { return _pointer != kNone; }

  void Update() override;
  void OnDisable() override;
  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnInitializePotentialDrag(PointerEventData& e) override { e.useDragThreshold = false; }

 private:
  static constexpr int kNone = -1000;
  bool Local(const Vec2& screen, Vec2& out);
  Vec2 BaseCentre();  // in the stick's local space
  void PlaceBase(const Vec2& centre);
  void Release();
  void Follow(const Vec2& screen);
  void Set(const Vec2& offset);
  void Report() const;

  int _pointer = kNone;
  Vec2 _value{0};
  Vec2 _baseHome{0};
  bool _homeKnown = false;
};

}  // namespace eng
