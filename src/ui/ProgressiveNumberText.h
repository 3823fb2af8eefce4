// A text that counts towards the number it is given: setting a whole number as its text (or
// SetValue) animates from the shown number to it, speeding up the longer it runs, with a tick
// sound on every change of the shown number. Any other text is shown as it is. The menus' gold
// counters use it, so a reward visibly adds up.
#pragma once

#include "audio/records/AudioData.h"
#include "engine/assets/Fields.h"
#include "engine/ui/Text.h"

#include <cstdint>
#include <string>

namespace Bravik::UI {

class ProgressiveNumberText final : public eng::Text {
 public:
  float _speed = 1;             // units per second
  float _extraSpeedByTime = 0;  // units per frame gained per second of animation
  AudioData _changeAudio;
  bool _floatValues = false;    // show fractions while counting
  bool _firstValueInstant = false;
  ENG_FIELDS_BASE(eng::Text, _speed, _extraSpeedByTime, _changeAudio, _floatValues, _firstValueInstant)

  void SetText(const std::string& text) override;
  void SetValue(int32_t value);
  bool Updating() const { return _updating; }
  float TargetValue() const { return _targetValue; }

  void Update() override;

 private:
  void Show(float value);

  float _currentExtraSpeed = 0;
  bool _increasing = false;
  float _currentValue = 0;
  float _targetValue = 0;
  bool _updating = false;
  float _realCurrentValue = 0;   // the number last shown
  float _realPreviousValue = 0;  // the one shown before it
  bool _firstValue = true;
};

}  // namespace Bravik::UI
