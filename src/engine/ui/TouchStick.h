// The on-screen stick of the touch input rig: pressing it and dragging moves its knob up to the
// movement range from the centre and reports the offset divided by the range as the rig's
// horizontal and vertical axes (each in [-1, 1]); letting go springs back to 0. Needs a raycast
// graphic on its object (the stick's base). Several fingers may be down: the stick follows the
// one that pressed it.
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
  std::string _horizontalAxis = "Horizontal";
  std::string _verticalAxis = "Vertical";
  float _movementRange = 60;  // canvas units
  ObjectRef<RectTransform> _knob;
  ENG_FIELDS(_horizontalAxis, _verticalAxis, _movementRange, _knob)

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
  void Follow(const Vec2& screen);
  void Set(const Vec2& value);
  void Report() const;

  int _pointer = kNone;
  Vec2 _value{0};
};

}  // namespace eng
