/*
 * Finds what a hit touches and lands it. OverlapHit and CastHitRay each fill the caller's buffer
 * from a physics query, sort every collider into character, damageable or obstacle, and pass
 * characters to DamageTarget, which alone reads and changes the hit records here. The records
 * belong to the caller, who must also count their cooldowns down, or a target stays refused after
 * a hit that set one.
 */
#include "fight/HitFrameData.h"

#include "core/GameManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "fight/Character.h"
#include "fight/Damageable.h"
#include "fight/Health.h"
#include "fight/records/DamageTypes.h"

#include <cmath>

namespace Bravik::FightSystem {

namespace {
eng::LayerMask Mask(int32_t layers) { return static_cast<eng::LayerMask>(layers); }
}  // namespace

int HitFrameData::OverlapHit(const eng::Vec3& position, std::span<eng::Collider*> buffer, Character* caster,
                             HitRecords& records, DeathTypeReference deathType, float sliceChance, int32_t layerMask,
                             eng::Collider*& firstHit, bool checkObstacle, const eng::Transform* origin) const {
  GameManager* manager = GameManager::Instance();
  const int count = eng::Physics::OverlapSphere(position, _hitData._radius, buffer, Mask(layerMask));
  int hits = 0;
  bool recorded = false;
  for (int i = 0; i < count; ++i) {
    eng::Collider* collider = buffer[static_cast<size_t>(i)];
    if (!collider) continue;
    // Without a game manager both lookups give null, so a collider can then only count as an
    // obstacle.
    if (Character* target = manager ? manager->GetCharacter(collider) : nullptr) {
      // Teammates and refused targets leave the loop here, so they never reach the obstacle branch
      // and cannot stop a projectile.
      if (caster && caster->Team() == target->Team()) continue;
      if (!DamageTarget(caster, records, *target, deathType, sliceChance, origin)) continue;
      ++hits;
      if (!recorded) {
        firstHit = target->CharacterCollider();
        recorded = true;
      }
      continue;
    }
    // With checkObstacle a damageable adds 1 here and 1 below, so a single one returns 2: the
    // result tells hit from no hit, not how many targets there were.
    if (Damageable* damageable = manager ? manager->GetDamageable(collider) : nullptr) {
      damageable->Damage(caster, _hitData);
      ++hits;
    }
    // Walls stop sphere projectiles too, not only props.
    if (checkObstacle) {
      if (!recorded) {
        firstHit = collider;
        recorded = true;
      }
      ++hits;
    }
  }
  return hits;
}

int HitFrameData::CastHitRay(const eng::Vec3& start, const eng::Vec3& end, std::span<eng::RaycastHit> buffer,
                             Character* caster, HitRecords& records, DeathTypeReference deathType, float sliceChance,
                             int32_t layerMask, eng::RaycastHit& firstHit, bool checkObstacle) const {
  const eng::Vec3 delta = end - start;
  const float distance = std::sqrt(glm::dot(delta, delta));
  // Guards the division below; written as a negation so that a NaN distance also returns.
  if (!(distance > 0)) return 0;
  const eng::Vec3 direction = delta / distance;
  const bool ray = _hitData._castType == HitData::castType::Ray;
  int count = ray ? eng::Physics::RaycastAll(start, direction, buffer, distance, Mask(layerMask))
                  : eng::Physics::SphereCast(start, _hitData._radius, direction, buffer, distance, Mask(layerMask));
  if (ray) {
    // The ray query also reports colliders its start lies inside (distance 0): those were entered
    // by an earlier cast, and a ray crossing a body counts it once.
    int kept = 0;
    // Compacts in place, keeping the order: distances 0, 2, 5 become 2, 5 with kept = 2. Since
    // kept never passes i, no unread entry is overwritten.
    for (int i = 0; i < count; ++i)
      if (buffer[static_cast<size_t>(i)].distance > 0) buffer[static_cast<size_t>(kept++)] = buffer[static_cast<size_t>(i)];
    count = kept;
  }
  GameManager* manager = GameManager::Instance();
  bool recorded = false;
  auto record = [&](const eng::RaycastHit& hit) {
    if (recorded) return;
    firstHit = hit;
    recorded = true;
  };
  for (int i = 0; i < count; ++i) {
    const eng::RaycastHit& hit = buffer[static_cast<size_t>(i)];
    if (!hit.collider) continue;
    if (Character* target = manager ? manager->GetCharacter(hit.collider) : nullptr) {
      if (caster && caster->Team() == target->Team()) continue;
      // A refused character is not recorded as the first hit, yet it stays in the returned count.
      if (DamageTarget(caster, records, *target, deathType, sliceChance, nullptr)) record(hit);
      continue;
    }
    if (Damageable* damageable = manager ? manager->GetDamageable(hit.collider) : nullptr) {
      damageable->Damage(caster, _hitData);
      record(hit);
      continue;
    }
    if (checkObstacle) record(hit);
  }
  return count;
}

bool HitFrameData::DamageTarget(Character* caster, HitRecords& records, Character& target, DeathTypeReference deathType,
                                float sliceChance, const eng::Transform* origin) const {
  if (&target == caster || target.Dead()) return false;
  // Refers into the records' vector, where adding another target may move it, so it is not used
  // once Damage has been called.
  HitsRecord& record = records[&target];
  // With 2 hits per target and a frequency of 0.5, the first hit sets the cooldown to 0.5; steps
  // of 0.2 bring it to 0.3, 0.1 and -0.1, when the second may land. A third is refused because
  // Hits is 2.
  if (_hitsPerTarget > 0 && record.Hits >= _hitsPerTarget) return false;
  if (record.Cooldown > 0) return false;
  // Tested before the record changes, so an invincible target uses up no hit and starts no
  // cooldown.
  if (target.Invincibility()) return false;
  ++record.Hits;
  record.Cooldown = _hitsFrequency;

  target.Damage(caster, _hitData, deathType, sliceChance);
  if (_hitData._hitType != hitType::Hit && (target.IsPlayer || (caster && caster->IsPlayer)))
    if (GameManager* manager = GameManager::Instance(); manager && manager->Setup())
      manager->HitStop(manager->Setup()->HitStopTime());

  // Read once, after Damage and before ResetForces, so the reset and the choice of force below
  // work from the same state.
  const bool grounded = target.IsGrounded();
  const bool armor = target.HaveArmor();
  if (!armor && ((grounded && _hitData._resetForces) ||
                 (!grounded && _hitData._resetForcesAir && _hitData._differentAirForces)))
    target.ResetForces();

  // With neither origin nor caster the target is its own origin: the direction is zero and only
  // the vertical force remains.
  if (!origin) origin = caster ? &caster->GetTransform() : &target.GetTransform();
  eng::Vec3 direction = target.GetTransform().Position() - origin->Position();
  direction.y = 0;
  // Normalising a zero vector would give NaN. An offset of (3, 2, 4) is flattened to (3, 0, 4) and
  // becomes (0.6, 0, 0.8); forces of (10, 4) then push by (6, 4, 8).
  if (glm::dot(direction, direction) > 0) direction = glm::normalize(direction);
  const eng::Vec2 force = !grounded && _hitData._differentAirForces ? _hitData._forcesAir : _hitData._forces;
  eng::Vec3 push(direction.x * force.x, force.y, direction.z * force.x);
  const CharacterData* data = target.Data();
  // The shield counts as it stands after Damage, not as it was when the hit arrived.
  if (data && (data->_knockedupResistant ||
               (target.GetHealth().HaveShield() && data->_shieldType == CharacterData::shieldType::Block)))
    push.y = 0;
  if (!armor) target.SetExtraForce(push);

  PlayHitEffect(_hitData._damageType, origin, push, target);
  return true;
}

void PlayHitEffect(const DamageTypeReference& damageType, const eng::Transform* origin, const eng::Vec3& direction,
                   Character& target) {
  // Without a damage type there is neither effect nor sound; without a game manager the sound
  // still plays.
  const DamageTypes* type = damageType.DamageType();
  if (!type) return;
  const eng::Transform* center = target.BodyCenter();
  const eng::Vec3 point = center ? center->Position() : target.GetTransform().Position();
  const CharacterData* data = target.Data();
  const bool blocks = data && data->_shieldType == CharacterData::shieldType::Block && target.GetHealth().HaveShield();
  if (GameManager* manager = GameManager::Instance()) manager->HitEffect(type, origin, direction, point, blocks);
  type->_hitAudio.Play(point);
}

}  // namespace Bravik::FightSystem
