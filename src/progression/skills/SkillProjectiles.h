// Fires a skill's projectile and turns the new flight along `aim`: from `from` when given, else
// from the caster's own firing point (the record's offset in the caster's space).
#pragma once

#include "engine/core/Math.h"
#include "fight/Character.h"
#include "fight/MoveFrames.h"
#include "fight/records/DeathTypeReference.h"

// False when the caster fired nothing.
bool FireSkillProjectile(Bravik::FightSystem::Character& caster, const Bravik::FightSystem::ProjectileFrameData& projectile,
                         Bravik::FightSystem::DeathTypeReference deathType, float sliceChance, const eng::Vec3* from,
                         const eng::Vec3& aim);
