/*
 * Reuses the projectile that has waited longest and allocates only when none is waiting. The
 * owning list never shrinks, so the plain pointers in the queue stay valid.
 */
#include "fight/ProjectilePool.h"

namespace Bravik::FightSystem {

ProjectilePool& ProjectilePool::ProjectilesPool() {
  static ProjectilePool pool;
  return pool;
}

ProjectileInstance& ProjectilePool::CreateProjectile() {
  // Each instance has its own allocation, so references to it survive growth of the vector.
  _all.push_back(std::make_unique<ProjectileInstance>());
  return *_all.back();
}

ProjectileInstance& ProjectilePool::GetProjectile(const ProjectileFrameData& projectile, const eng::Vec3& position,
                                                  const eng::Vec3& direction, Character& owner,
                                                  std::span<eng::Collider*> hitCollisions,
                                                  DeathTypeReference deathType, float sliceChance) {
  ProjectileInstance* instance = nullptr;
  if (_free.empty()) {
    instance = &CreateProjectile();
  } else {
    instance = _free.front();
    _free.pop_front();
  }
  instance->Setup(projectile, position, direction, owner, hitCollisions, deathType, sliceChance);
  return *instance;
}

// Return an instance once per flight; a second entry would give two shots the same object.
void ProjectilePool::ReturnProjectile(ProjectileInstance& projectile) { _free.push_back(&projectile); }

}  // namespace Bravik::FightSystem
