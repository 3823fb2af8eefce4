// What a landed hit looks, sounds and feels like: its effects, camera shake and sound. One asset
// per kind (content/fight/damage_*.json), listed in the settings record and referred to by index.
// Header-only (no out-of-line virtuals), so the settings record can hold these without linking
// the fight code.
#pragma once

#include "audio/records/AudioData.h"
#include "engine/assets/Asset.h"
#include "engine/assets/Fields.h"
#include "engine/assets/References.h"
#include "engine/core/Math.h"

#include <string>

namespace Bravik::FightSystem {

class DamageTypes final : public eng::Asset {
 public:
  // The shake is used only when both values are above 0.
  bool ShakesCamera() const { return _cameraShakeIntensity > 0 && _cameraShakeDecay > 0; }

  std::string _name;
  float _cameraShakeIntensity = 0;
  float _cameraShakeDecay = 0;
  eng::TemplateRef _hitEffect;     // at the target's body centre, facing the push
  eng::TemplateRef _shieldEffect;  // instead of the hit effect on a raised blocking shield
  eng::Vec3 _rotationOffset{0};    // Euler degrees applied after facing the push
  AudioData _hitAudio;
  ENG_FIELDS(_name, _cameraShakeIntensity, _cameraShakeDecay, _hitEffect, _shieldEffect, _rotationOffset, _hitAudio)
};

}  // namespace Bravik::FightSystem
