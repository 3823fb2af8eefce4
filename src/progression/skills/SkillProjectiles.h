// Fires a skill's projectile from a point, aimed along a direction: the fight code fires it from
// the point and the new projectile is turned toward the aim.
#pragma once

#include "engine/core/Math.h"
#include "fight/Character.h"
#include "fight/DeathTypeReference.h"
#include "fight/MoveFrames.h"

// False when the caster fired nothing.
bool FireSkillProjectile(Bravik::FightSystem::Character& caster, const Bravik::FightSystem::ProjectileFrameData& projectile,
                         Bravik::FightSystem::DeathTypeReference deathType, float sliceChance, const eng::Vec3& from,
                         const eng::Vec3& aim);
