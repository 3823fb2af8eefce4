// What one hit does (HitData) and the window in which a move deals it (HitFrameData). This is
// the one way anything deals a hit: moves, projectiles, beams, traps and skills. Casting the hit
// (overlap, ray, damaging a target under its hit records) belongs to move execution.
#pragma once

#include "engine/assets/Fields.h"
#include "engine/core/Math.h"
#include "fight/DamageTypeReference.h"
#include "fight/FightEnums.h"

#include <cstdint>

namespace Bravik::FightSystem {

struct HitData {
  enum class castType : int32_t { Sphere = 0, Ray = 1 };

  bool _castFromCenter = false;  // from the caster's body centre instead of `_bodyPart`
  bodyPart _bodyPart = bodyPart::Head;
  float _damage = 0;    // multiplied by the caster's damage stat
  float _stunTime = 0;  // seconds
  castType _castType = castType::Sphere;  // projectiles and beams; melee windows always overlap a sphere
  float _radius = 0;
  eng::Vec2 _forces{0};  // grounded target: x horizontal push away from the origin, y vertical
  bool _resetForces = false;
  bool _differentAirForces = false;  // airborne targets get `_forcesAir` instead
  eng::Vec2 _forcesAir{0};
  bool _resetForcesAir = false;
  hitType _hitType = hitType::Hit;
  DamageTypeReference _damageType;
  ENG_FIELDS(_castFromCenter, _bodyPart, _damage, _stunTime, _castType, _radius, _forces, _resetForces,
             _differentAirForces, _forcesAir, _resetForcesAir, _hitType, _damageType)
};

// Not a FrameRange: its window has its own two ends (both inside).
struct HitFrameData {
  bool Contains(float time) const { return _start <= time && time <= _end; }

  HitData _hitData;
  float _start = 0;  // seconds of move time
  float _end = 0;
  int32_t _hitsPerTarget = 1;  // most hits one target takes from this window; 0 or less: no limit
  float _hitsFrequency = 0.5f;  // seconds after a hit before the same source may hit that target again
  ENG_FIELDS(_hitData, _start, _end, _hitsPerTarget, _hitsFrequency)
};

}  // namespace Bravik::FightSystem
