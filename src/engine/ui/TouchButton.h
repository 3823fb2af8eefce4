// An on-screen button of the touch input rig: held from the press until that finger (or the
// mouse) lets go, reported as the rig's virtual button of that name ("Fire1" ... "Fire6").
// Needs a raycast graphic on its object. Optionally tints that graphic while held.
#pragma once

#include "engine/assets/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/PointerEvents.h"

#include <string>

namespace eng {

class TouchButton final : public Component, public IPointerDownHandler, public IPointerUpHandler {
 public:
  std::string _buttonName = "Fire1";
  Color _pressedTint{0.75f, 0.75f, 0.75f, 1};
  ENG_FIELDS(_buttonName, _pressedTint)

  bool Held() const { return _pointer != kNone; }

  void OnDisable() override;
  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;

 private:
  static constexpr int kNone = -1000;
  void Release();
  int _pointer = kNone;
  std::string _pressedName;
};

}  // namespace eng
