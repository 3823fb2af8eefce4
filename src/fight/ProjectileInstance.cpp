/*
 * Carries one projectile from Setup to its return to the pool. Physics steps move `_position` and
 * cast the hit, while frame updates only copy the result to the visual. Destroy and Discard both
 * end in Release, which clears `_owner`; a null owner marks an instance whose flight is over.
 * Because instances are reused, Setup has to overwrite whatever the last flight left behind.
 */
#include "fight/ProjectileInstance.h"

#include "core/GameManager.h"
#include "core/GameSetup.h"
#include "engine/assets/Template.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "fight/Character.h"
#include "fight/MoveFrames.h"
#include "fight/ProjectilePool.h"

#include <cmath>

namespace Bravik::FightSystem {

namespace {
constexpr float kTwoPi = 6.28318530718f;
}

// Valid only after Setup. The frame is held by pointer, so the move data must outlive the flight.
const ProjectileData& ProjectileInstance::Data() const { return _frame->_projectile; }

void ProjectileInstance::Setup(const ProjectileFrameData& frame, const eng::Vec3& position, const eng::Vec3& direction,
                               Character& owner, std::span<eng::Collider*> hitCollisions, DeathTypeReference deathType,
                               float sliceChance) {
  // Some of these are assigned only under conditions further down, so they must start empty or a
  // reused instance would keep old values.
  _visual = nullptr;
  _landIndicator = nullptr;
  _audioOrigin = nullptr;
  _lastHit = nullptr;
  _lastRayHit = {};
  _frame = &frame;
  _owner = &owner;
  _hitCollisions = hitCollisions;
  const ProjectileData& data = frame._projectile;
  _health = data._health;
  _targets.clear();

  _position = position;
  // The authored offset turns the given direction first; the random spread is then added around
  // the vertical axis.
  _direction = eng::Math::Euler(frame._rotationOffset) * direction;
  if (frame._randomness != 0) {
    if (frame._spawnAtTarget) {
      const float angle = eng::Random::Range(0.0f, kTwoPi);
      // Scatter is horizontal and leaves the height alone. With `_randomness` 2 and angle 0, a
      // length of -2 shifts x by -2.
      const float length = eng::Random::Range(-frame._randomness, frame._randomness);
      _position.x += std::cos(angle) * length;
      _position.z += std::sin(angle) * length;
    } else {
      _direction = eng::Math::Euler(0, eng::Random::Range(-frame._randomness, frame._randomness), 0) * _direction;
    }
  }
  // Unit length makes `_speed` true units per second. A zero direction is left as it is, and such
  // a projectile stays in place.
  if (glm::dot(_direction, _direction) > 0) _direction = glm::normalize(_direction);
  _previousPosition = _position;
  _lifetime = data._lifeTime;
  _deathType = deathType;
  _sliceChance = sliceChance;

  _hitLayer = owner.HitsLayer();
  GameManager* manager = GameManager::Instance();
  // Obstacle and ground layers are added to what the owner can hit; without a setup only the
  // owner's layers count.
  if (const GameSetup* setup = manager ? manager->Setup() : nullptr) {
    if (data._hitObstacles) _hitLayer |= setup->ProjectilesObstacle();
    if (data._hitGround) _hitLayer |= setup->ProjectilesGroundObstacle();
  }
  _indicatorLayer = owner.GroundLayer();

  if (manager && data._prefab)
    _visual = manager->Spawn(data._prefab.Get(), _position, eng::Math::LookRotation(_direction));
  if (manager && data._landIndicator) {
    // Starts at the muzzle and moves to the ground only if the ray finds some within 50 units
    // along the flight.
    _landIndicator = manager->Spawn(data._landIndicator.Get(), _position);
    eng::RaycastHit hit;
    if (_landIndicator &&
        eng::Physics::Raycast(_position, _direction, hit, 50, static_cast<eng::LayerMask>(_indicatorLayer)))
      _landIndicator->SetPosition(hit.point);
  }
  // A background sound is tied to a transform, which is remembered so that Release can stop it.
  // Other channels play at a position and need no stopping here.
  if (data._spawnAudio.Channel() == AudioChannelKind::Background) {
    _audioOrigin = _visual ? _visual.Get() : &owner.GetTransform();
    data._spawnAudio.Play(_audioOrigin.Get());
  } else
    data._spawnAudio.Play(owner.GetTransform().Position());
}

// A zero vector is ignored and the old course kept.
void ProjectileInstance::SetDirection(const eng::Vec3& direction) {
  if (glm::dot(direction, direction) > 0) _direction = glm::normalize(direction);
}

void ProjectileInstance::Tick() {
  const float step = eng::Time::FixedDeltaTime();
  // Lifetime is checked before moving, so a projectile with 0.02 s left and a step of 0.02 ends
  // without a last flight or hit.
  _lifetime -= step;
  if (_lifetime <= 0) {
    Destroy();
    return;
  }
  TickHitRecords(_targets, step);
  const ProjectileData& data = Data();
  // The ray cast covers the stretch flown in this step, so a fast projectile cannot skip a thin
  // target: at speed 50 and step 0.02 that is 1 unit. The overlap cast tests only the new
  // position.
  _previousPosition = _position;
  _position += _direction * data._speed * step;

  const HitFrameData& hit = _frame->_hitFrames;
  bool collision = false;
  if (hit._hitData._castType == HitData::castType::Ray)
    collision = hit.CastHitRay(_previousPosition, _position, _rayHits, _owner, _targets, _deathType, _sliceChance,
                               _hitLayer, _lastRayHit, true) > 0;
  else
    collision = hit.OverlapHit(_position, _hitCollisions, _owner, _targets, _deathType, _sliceChance, _hitLayer,
                               _lastHit, true, nullptr) > 0;
  if (!collision) return;
  // A step costs one health however many targets it hit. At zero the lifetime is cleared and the
  // next Tick destroys the projectile, so the instance is not released in the middle of this one.
  if (--_health <= 0) _lifetime = 0;
  data._collisionAudio.Play(_position);
}

void ProjectileInstance::TickUpdate() {
  if (eng::Transform* visual = _visual.Get()) {
    visual->SetPosition(_position);
    if (glm::dot(_direction, _direction) > 0) visual->SetRotation(eng::Math::LookRotation(_direction));
  }
}

void ProjectileInstance::Release() {
  // An origin already destroyed has left the audio manager by itself.
  if (eng::Transform* origin = _audioOrigin.Get()) Data()._spawnAudio.Stop(origin);
  _audioOrigin = nullptr;
  GameManager* manager = GameManager::Instance();
  if (manager) {
    if (_visual) manager->Despaw(_visual.Get());
    if (_landIndicator) manager->Despaw(_landIndicator.Get());
  }
  _visual = nullptr;
  _landIndicator = nullptr;
  // `_owner` is cleared before the owner is told, so a Destroy or Discard called from there
  // returns at once. Returning to the pool comes last, because the instance may then be set up for
  // another shot.
  Character* owner = _owner;
  _owner = nullptr;
  if (owner) owner->RemoveProjectile(this);
  ProjectilePool::ProjectilesPool().ReturnProjectile(*this);
}

void ProjectileInstance::Destroy() {
  // A second call does nothing, which keeps the instance from entering the pool's queue twice.
  if (!_owner) return;
  const ProjectileData& data = Data();
  if (GameManager* manager = GameManager::Instance(); manager && data._destroyEffect)
    manager->Spawn(data._destroyEffect.Get(), _position);
  Release();
}

void ProjectileInstance::Discard() {
  if (_owner) Release();
}

}  // namespace Bravik::FightSystem
