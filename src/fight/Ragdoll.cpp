/*
 * Plays a timed break-up of an object. The first enabling collects the bodies and child positions,
 * and each enabling resets the timers and restores those positions. ManagedUpdate then counts
 * towards the burst and the destruction, called by the game manager when registered with it and by
 * Update otherwise.
 */
#include "fight/Ragdoll.h"

#include "core/GameManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/RigidBody.h"

namespace Bravik::FightSystem {

namespace {
void Remember(eng::Transform& t, std::vector<std::pair<eng::Ref<eng::Transform>, eng::Vec3>>& out) {
  for (eng::Transform* child : t.Children()) {
    // Only descendants are recorded, so a reset leaves the placement of the object itself alone.
    out.emplace_back(child, child->LocalPosition());
    Remember(*child, out);
  }
}
}  // namespace

void Ragdoll::Setup() {
  if (_setup) return;
  _setup = true;
  std::vector<eng::RigidBody*> bodies;
  Owner().GetComponentsInChildren<eng::RigidBody>(bodies, true);
  for (eng::RigidBody* body : bodies) _bodies.emplace_back(body);
  Remember(GetTransform(), _originalStructure);
}

void Ragdoll::OnEnable() {
  Setup();
  AddUpdateable();
  _currentTime = 0;
  _forceApplied = false;
  _currentLifetime = _lifeTime;
  for (const auto& body : _bodies) {
    if (!body) continue;
    body->SetKinematic(true);
    body->SetVelocity(eng::Vec3(0));
    body->SetAngularVelocity(eng::Vec3(0));
  }
  for (const auto& [transform, position] : _originalStructure)
    if (transform) transform->SetLocalPosition(position);
}

void Ragdoll::OnDisable() { RemoveUpdateable(); }

void Ragdoll::AddUpdateable() {
  GameManager* manager = GameManager::Instance();
  // Without a manager the flag stays false, which lets Update drive the countdown.
  if (!manager || _inLoop) return;
  manager->AddUpdateable(this);
  _inLoop = true;
}

void Ragdoll::RemoveUpdateable() {
  if (GameManager* manager = GameManager::Instance(); manager && _inLoop) manager->RemoveUpdateable(this);
  _inLoop = false;
}

void Ragdoll::Update() {
  // Running here as well while registered would count the time twice.
  if (!_inLoop) ManagedUpdate();
}

void Ragdoll::Burst() {
  _forceApplied = true;
  const eng::Vec3 center = GetTransform().TransformPoint(_forceOffset) + eng::Random::InsideUnitSphere() * _randomness;
  for (const auto& body : _bodies) {
    if (!body) continue;
    // Kinematic bodies ignore forces, so this has to precede the explosion. Each piece draws its
    // own strength, but all share one centre.
    body->SetKinematic(false);
    body->SetVelocity(eng::Vec3(0));
    body->AddExplosionForce(eng::Random::Range(_minForce, _maxForce), center, _forceRadius);
  }
}

void Ragdoll::ManagedUpdate() {
  const float dt = eng::Time::DeltaTime();
  _currentLifetime -= dt;
  if (!_forceApplied) {
    _currentTime += dt;
    // A delay of 0 bursts on the first update after enabling.
    if (_currentTime >= _forceDelay) Burst();
  }
  if (_currentLifetime <= 0 && !Owner().DestroyQueued()) eng::Destroy(Owner());
}

}  // namespace Bravik::FightSystem
