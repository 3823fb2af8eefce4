/*
 * Subscribes to the caster's attacks and answers each allowed move with a volley, one projectile
 * per collider found around the caster. Targets are gathered anew for each attack into a fixed
 * buffer, so a volley has at most ten projectiles.
 */
#include "progression/skills/MoveProjectilesSkill.h"

#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "progression/skills/SkillProjectiles.h"

#include <algorithm>

void MoveProjectilesSkill::Activate(Character& caster) {
  Skill::Activate(caster);
  caster.OnAttack.Subscribe(this, &MoveProjectilesSkill::FireProjectile);
}

void MoveProjectilesSkill::Deactivate() {
  Skill::Deactivate();
  if (Character* caster = Caster()) caster->OnAttack.Unsubscribe(this, &MoveProjectilesSkill::FireProjectile);
}

void MoveProjectilesSkill::FireProjectile(const Bravik::FightSystem::Move* move) {
  Character* caster = Caster();
  if (!caster || !move) return;
  // Moves are compared by address; an empty list allows none, so the skill then never fires.
  if (std::none_of(_allowedMoves.begin(), _allowedMoves.end(), [move](const auto& m) { return m.Get() == move; }))
    return;
  const eng::Vec3 origin = caster->GetTransform().Position();
  const int count = eng::Physics::OverlapSphere(origin, _detectionRange, _collisionHits,
                                                static_cast<eng::LayerMask>(caster->HitsLayer()));
  // Only the first `count` entries belong to this query; later ones may be left from an earlier
  // attack.
  for (int i = 0; i < count; ++i) {
    eng::Collider* collider = _collisionHits[static_cast<size_t>(i)];
    // The caster's own collider can lie in the sphere and would give a projectile no direction.
    if (!collider || &collider->Owner() == &caster->Owner()) continue;
    // Flights keep pointing at their frame data: fire the catalogue asset's, which outlives this copy.
    FireSkillProjectile(*caster, static_cast<const MoveProjectilesSkill&>(Source())._projectile, _deathType, _sliceChance, nullptr,
                        collider->GetTransform().Position() - origin);
  }
}
