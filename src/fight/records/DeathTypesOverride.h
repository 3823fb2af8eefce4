// A character kind's own take on each death type: its sliced body model and how that model is
// turned. Entries stand in the same order as the settings record's death types; a death takes the
// entry at its death type's index.
#pragma once

#include "engine/assets/Fields.h"
#include "engine/assets/References.h"
#include "engine/core/Math.h"
#include "fight/records/AnimationSetting.h"
#include "fight/records/DeathTypeReference.h"

#include <vector>

namespace Bravik::FightSystem {

struct DeathTypesOverride {
  struct OverrideSettings {
    DeathTypeReference _deathType;
    AnimationSetting _overrideAnimation;
    eng::TemplateRef _slicedPrefab;  // model of the sliced body
    eng::Vec3 _offset{0};            // Euler degrees applied to the sliced model
    ENG_FIELDS(_deathType, _overrideAnimation, _slicedPrefab, _offset)
  };

  // The entry for the death type at `index`, or null when there is none.
  const OverrideSettings* GetOverride(int32_t index) const {
    return index >= 0 && static_cast<size_t>(index) < _deathTypes.size() ? &_deathTypes[static_cast<size_t>(index)]
                                                                          : nullptr;
  }

  std::vector<OverrideSettings> _deathTypes;
  ENG_FIELDS(_deathTypes)
};

}  // namespace Bravik::FightSystem
