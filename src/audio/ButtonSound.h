// A button that clicks audibly: after the button's own click handling, its submit sound plays,
// or its disabled sound when the button cannot be pressed.
#pragma once

#include "audio/records/AudioData.h"
#include "engine/assets/Fields.h"
#include "engine/ui/Button.h"

class ButtonSound final : public eng::Button {
 public:
  void OnPointerClick(eng::PointerEventData& e) override;

  AudioData _submitSound{1, {1, 1}, AudioChannelKind::Global};
  AudioData _disabledSound{1, {1, 1}, AudioChannelKind::Global};
  ENG_FIELDS_BASE(eng::Button, _submitSound, _disabledSound)
};
