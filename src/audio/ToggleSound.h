// A toggle that clicks audibly: switching on plays the select sound (or the reselect sound when
// it was on already), a toggle that cannot be changed plays its disabled sound, switching off is
// silent.
#pragma once

#include "audio/records/AudioData.h"
#include "engine/assets/Fields.h"
#include "engine/ui/Toggle.h"

class ToggleSound final : public eng::Toggle {
 public:
  void OnPointerClick(eng::PointerEventData& e) override;

  AudioData _selectSound{1, {1, 1}, AudioChannelKind::Global};
  AudioData _reselectSound{1, {1, 1}, AudioChannelKind::Global};
  AudioData _disabledSound{1, {1, 1}, AudioChannelKind::Global};
  ENG_FIELDS_BASE(eng::Toggle, _selectSound, _reselectSound, _disabledSound)
};
