// How a character plays one of its clips: the clip, its speed, the cross-fade into it and its
// wrap mode. Used by character data (as CharacterData::AnimationSetting) and by death types.
// Header-only, so that the settings record can hold death types without linking the fight code.
#pragma once

#include "engine/animation/AnimationClip.h"
#include "engine/assets/Fields.h"
#include "engine/assets/References.h"

namespace Bravik::FightSystem {

struct AnimationSetting {
  eng::AssetRef<eng::AnimationClip> _animation;
  float _speed = 1;
  float _transitionDuration = 0.1f;  // seconds; 0 plays without a cross-fade
  eng::WrapMode _wrapMode = eng::WrapMode::Default;
  ENG_FIELDS(_animation, _speed, _transitionDuration, _wrapMode)
};

}  // namespace Bravik::FightSystem
