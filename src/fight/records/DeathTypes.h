// How a character dies: the death clip (named after the type) and whether the body is sliced
// apart, after how long. One asset per kind (content/fight/death_*.json), listed in the settings
// record and referred to by index. Header-only, like DamageTypes.
#pragma once

#include "engine/assets/Asset.h"
#include "engine/assets/Fields.h"
#include "fight/records/AnimationSetting.h"

#include <string>

namespace Bravik::FightSystem {

class DeathTypes final : public eng::Asset {
 public:
  std::string _name;  // also the clip name the death plays under
  AnimationSetting _animation;
  bool _slice = false;
  float _sliceDelay = 0;  // seconds after death before the sliced model replaces the body
  ENG_FIELDS(_name, _animation, _slice, _sliceDelay)
};

}  // namespace Bravik::FightSystem
