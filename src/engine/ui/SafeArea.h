// Fits its rectangle to the device's safe area (UIScreen::SafeArea, the whole screen unless
// configured): the upper anchor becomes the safe area's upper corner as a fraction of the
// screen; with `_fitMin` the lower anchor follows the safe area's lower corner too, otherwise it
// stays as authored.
#pragma once

#include "engine/assets/Fields.h"
#include "engine/core/Component.h"

namespace eng {

class SafeArea final : public Component {
 public:
  bool _fitMin = false;
  ENG_FIELDS(_fitMin)

  void Apply();
  void OnEnable() override { Apply(); }
  void LateUpdate() override { Apply(); }
};

}  // namespace eng
