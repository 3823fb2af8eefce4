/*
 * Does all its work once, on activation: finds colliders around the caster, maps them to
 * characters and damages each one found. Without a GameManager nothing is struck.
 */
#include "progression/skills/StrikeSkill.h"

#include "core/GameManager.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"

void StrikeSkill::Activate(Character& caster) {
  Skill::Activate(caster);
  GameManager* manager = GameManager::Instance();
  if (!manager) return;
  const int count = eng::Physics::OverlapSphere(caster.GetTransform().Position(), _range, _detectionHits,
                                                static_cast<eng::LayerMask>(caster.HitsLayer()));
  for (int i = 0; i < count; ++i) {
    Character* target = manager->GetCharacter(_detectionHits[static_cast<size_t>(i)]);
    // Colliders that belong to no character are skipped, and so is the caster, who stands at the
    // centre of the sphere.
    if (!target || target == &caster) continue;
    _hitData.DamageTarget(&caster, _hitsRecord, *target, _deathType, _sliceChance, nullptr);
    if (_strikeEffect) manager->Spawn(_strikeEffect.Get(), target->GetTransform().Position());
  }
}
