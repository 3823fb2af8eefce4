// The process-wide store of projectile instances: finished ones wait in a first-in first-out
// queue and are set up again for the next shot, so steady fighting allocates none. It keeps every
// instance returned to it (no limit) and owns every instance it ever made.
#pragma once

#include "fight/ProjectileInstance.h"
#include "fight/records/DeathTypeReference.h"

#include <deque>
#include <memory>
#include <vector>

namespace Bravik::FightSystem {

class ProjectilePool {
 public:
  static ProjectilePool& ProjectilesPool();

  // A finished instance set up again, or a new one when none is waiting.
  ProjectileInstance& GetProjectile(const ProjectileFrameData& projectile, const eng::Vec3& position,
                                    const eng::Vec3& direction, Character& owner, std::span<eng::Collider*> hitCollisions,
                                    DeathTypeReference deathType, float sliceChance);
  // A new instance, never one from the queue.
  ProjectileInstance& CreateProjectile();
  void ReturnProjectile(ProjectileInstance& projectile);

  size_t Waiting() const { return _free.size(); }
  size_t Created() const { return _all.size(); }

 private:
  std::vector<std::unique_ptr<ProjectileInstance>> _all;
  std::deque<ProjectileInstance*> _free;
};

}  // namespace Bravik::FightSystem
