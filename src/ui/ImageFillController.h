// A timed loading slider: when enabled it fills from its start value to the target over a fixed
// time, then hides itself and opens the scene with build index 1 (the home menu).
#pragma once

#include "engine/assets/Fields.h"
#include "engine/assets/References.h"
#include "engine/core/Component.h"
#include "engine/ui/Slider.h"

namespace Bravik::UI {

class ImageFillController final : public eng::Component {
 public:
  eng::ObjectRef<eng::Slider> fillSlider;
  float targetFillValue = 1;
  float fillingTime = 2;  // seconds
  ENG_FIELDS(fillSlider, targetFillValue, fillingTime)

  bool IsFilling() const { return isFilling; }

  void OnEnable() override;
  void Update() override;

 private:
  float initialFillValue = 0;
  double fillStartTime = 0;
  bool isFilling = false;
};

}  // namespace Bravik::UI
