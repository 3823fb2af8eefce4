// A slider's caption: its value, its maximum or both as "value/maximum", each shifted by a fixed
// offset (so a 0-based slider can read from 1), refreshed on every change of the slider.
#pragma once

#include "engine/assets/Fields.h"
#include "engine/assets/References.h"
#include "engine/core/Component.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

#include <string>

namespace Bravik::UI {

class SliderText final : public eng::Component {
 public:
  eng::ObjectRef<eng::Text> _text;
  eng::ObjectRef<eng::Slider> _slider;
  bool _currentValue = true;  // show the value
  bool _maxValue = false;     // show the maximum
  std::string _separator;     // kept for the authored records; the caption always uses "/"
  float _limitsOffset = 0;    // added to both numbers
  ENG_FIELDS(_text, _slider, _currentValue, _maxValue, _separator, _limitsOffset)

  void Refresh(float amount);

  void Start() override;
  void OnDestroy() override;

 private:
  eng::Ref<eng::Slider> _subscribed;
};

}  // namespace Bravik::UI
