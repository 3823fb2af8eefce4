// What one hit does (HitData) and the window in which a move deals it (HitFrameData). This is
// the one way anything deals a hit: moves, projectiles, beams, traps and skills all cast through
// OverlapHit / CastHitRay / DamageTarget with their own hit records.
#pragma once

#include "engine/assets/Fields.h"
#include "engine/core/Math.h"
#include "fight/HitsRecord.h"
#include "fight/records/DamageTypeReference.h"
#include "fight/records/DeathTypeReference.h"
#include "fight/records/FightEnums.h"

#include <cstdint>
#include <span>

namespace eng {
class Collider;
class Transform;
struct RaycastHit;
}  // namespace eng

namespace Bravik::FightSystem {

class Character;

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
  ENG_RANGES({"_damage", eng::AtLeast(0)}, {"_stunTime", eng::AtLeast(0)}, {"_radius", eng::AtLeast(0)})
  ENG_FIELDS(_castFromCenter, _bodyPart, _damage, _stunTime, _castType, _radius, _forces, _resetForces,
             _differentAirForces, _forcesAir, _resetForcesAir, _hitType, _damageType)
};

// Not a FrameRange: its window has its own two ends (both inside).
struct HitFrameData {
  bool Contains(float time) const { return _start <= time && time <= _end; }

  // Overlaps a sphere of the hit's radius at `position` on `layerMask` and registers what it
  // finds in result order: characters (not of the caster's team; every one without a caster)
  // through DamageTarget, damageables get the hit; with `checkObstacle` any collider that is not
  // a character also counts as an obstacle. `firstHit` gets the first collider registered in this
  // call (a character's capsule). Returns the number of registrations (callers test > 0).
  int OverlapHit(const eng::Vec3& position, std::span<eng::Collider*> buffer, Character* caster, HitRecords& records,
                 DeathTypeReference deathType, float sliceChance, int32_t layerMask, eng::Collider*& firstHit,
                 bool checkObstacle, const eng::Transform* origin) const;
  // Casts from `start` to `end` (a ray for Ray hits, a sphere of the radius for Sphere hits) and
  // registers the hits like OverlapHit; `firstHit` gets the first registered ray hit of this
  // call (left as it was when none registered). Returns how many colliders the cast reported,
  // registered or not.
  int CastHitRay(const eng::Vec3& start, const eng::Vec3& end, std::span<eng::RaycastHit> buffer, Character* caster,
                 HitRecords& records, DeathTypeReference deathType, float sliceChance, int32_t layerMask,
                 eng::RaycastHit& firstHit, bool checkObstacle) const;
  // Lands the hit on `target` unless it is the caster, dead, invincible, or refused by its record
  // (hits per target used up, cooldown running); then pushes it away from `origin` (else the
  // caster, else itself) and plays the hit effect. True when the hit landed.
  bool DamageTarget(Character* caster, HitRecords& records, Character& target, DeathTypeReference deathType,
                    float sliceChance, const eng::Transform* origin) const;

  HitData _hitData;
  float _start = 0;  // seconds of move time
  float _end = 0;
  int32_t _hitsPerTarget = 1;  // most hits one target takes from this window; 0 or less: no limit
  float _hitsFrequency = 0.5f;  // seconds after a hit before the same source may hit that target again
  ENG_FIELDS(_hitData, _start, _end, _hitsPerTarget, _hitsFrequency)
};

// How a landed hit looks and sounds: the game manager's hit effect and camera shake, then the
// damage type's hit sound at the target's body centre.
void PlayHitEffect(const DamageTypeReference& damageType, const eng::Transform* origin, const eng::Vec3& direction,
                   Character& target);

}  // namespace Bravik::FightSystem
