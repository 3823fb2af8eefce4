/*
 * Fires through the caster and recognises success by the growth of its projectile list, since the
 * new flight is then reached as the last entry of that list.
 */
#include "progression/skills/SkillProjectiles.h"

#include "fight/ProjectileInstance.h"

bool FireSkillProjectile(Bravik::FightSystem::Character& caster, const Bravik::FightSystem::ProjectileFrameData& projectile,
                         Bravik::FightSystem::DeathTypeReference deathType, float sliceChance, const eng::Vec3* from,
                         const eng::Vec3& aim) {
  const size_t before = caster.Projectiles().size();
  if (from)
    caster.FireProjectile(projectile, deathType, sliceChance, *from);
  else
    caster.FireProjectile(projectile, deathType, sliceChance);
  if (caster.Projectiles().size() <= before) return false;
  // The new flight is the last one the caster keeps.
  if (glm::dot(aim, aim) > 0) caster.Projectiles().back()->SetDirection(glm::normalize(aim));
  return true;
}
