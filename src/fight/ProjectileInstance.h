// A projectile a character fired: it flies along its direction at its speed, casts its hit each
// physics step, loses one health per collision and is destroyed (visual and land indicator
// despawned, destroy effect spawned) when its lifetime or health runs out. Finished instances go
// back to the process-wide ProjectilePool for reuse.
#pragma once

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "fight/HitsRecord.h"
#include "fight/records/DeathTypeReference.h"

#include <array>
#include <span>

namespace eng {
class Collider;
}

namespace Bravik::FightSystem {

class Character;
struct ProjectileData;
struct ProjectileFrameData;

class ProjectileInstance {
 public:
  // Sets the instance up for a new flight (also on reuse from the pool).
  void Setup(const ProjectileFrameData& frame, const eng::Vec3& position, const eng::Vec3& direction, Character& owner,
             std::span<eng::Collider*> hitCollisions, DeathTypeReference deathType, float sliceChance);

  const eng::Vec3& Position() const { return _position; }
  const eng::Vec3& PreviousPosition() const { return _previousPosition; }
  const eng::Vec3& Direction() const { return _direction; }
  const ProjectileData& Data() const;
  const ProjectileFrameData* Frame() const { return _frame; }
  Character* Owner() const { return _owner; }
  float Lifetime() const { return _lifetime; }
  int32_t Health() const { return _health; }
  int32_t HitLayer() const { return _hitLayer; }
  eng::Transform* Visual() const { return _visual.Get(); }
  eng::Transform* LandIndicator() const { return _landIndicator.Get(); }
  const HitRecords& Targets() const { return _targets; }
  // The flight direction becomes `direction` normalised (skills steer with it).
  void SetDirection(const eng::Vec3& direction);

  // Physics step: lifetime, flight and hit cast.
  void Tick();
  // Frame: the visual follows the position and looks along the direction.
  void TickUpdate();
  // Ends the flight: effects, removal from the owner, back to the pool.
  void Destroy();
  // Ends the flight without effects (the owner goes away).
  void Discard();

 private:
  void Release();

  const ProjectileFrameData* _frame = nullptr;
  Character* _owner = nullptr;
  eng::Ref<eng::Transform> _visual;
  eng::Ref<eng::Transform> _landIndicator;
  // What the background loop was started on: the visual, or the owner when there is none.
  eng::Ref<eng::Transform> _audioOrigin;
  float _lifetime = 0;
  eng::Vec3 _direction{0, 0, 1};
  eng::Vec3 _previousPosition{0};
  eng::Vec3 _position{0};
  std::array<eng::RaycastHit, 10> _rayHits{};
  std::span<eng::Collider*> _hitCollisions;
  HitRecords _targets;
  int32_t _health = 0;
  DeathTypeReference _deathType;
  float _sliceChance = 0;
  int32_t _hitLayer = 0;
  int32_t _indicatorLayer = 0;
  eng::RaycastHit _lastRayHit;
  eng::Collider* _lastHit = nullptr;
};

}  // namespace Bravik::FightSystem
