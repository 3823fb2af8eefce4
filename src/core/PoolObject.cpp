/*
 * Runs a pooled instance from enable to despawn. Enabling restarts the delay and raises OnSpawn;
 * then the managed loop or the particle stop event leads to Despawn, which hands the instance back
 * through GameManager. Being disabled by other code raises no OnDespawn.
 */
#include "core/PoolObject.h"

#include "core/GameManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/render/ParticleSystem.h"

void PoolObject::Awake() {
  if (_despawnMethod != despawMethod::ParticleLifetime) return;
  _particles = Owner().GetComponentInChildren<eng::ParticleSystem>(true);
  if (_particles) _particles->OnStopped.Subscribe(this, &PoolObject::OnParticlesStopped);
}

void PoolObject::OnDestroy() {
  if (_particles) _particles->OnStopped.UnsubscribeAll(this);
}

void PoolObject::OnEnable() {
  AddUpdateable();
  // A reused instance still holds what was left of its last run, so the full delay is set again.
  _currentDelay = _delay;
  OnSpawn.Invoke(this);
}

void PoolObject::OnDisable() { RemoveUpdateable(); }

void PoolObject::AddUpdateable() {
  if (_despawnMethod != despawMethod::Delay) return;
  if (GameManager* gm = GameManager::Instance()) gm->AddUpdateable(this);
}

void PoolObject::RemoveUpdateable() {
  if (_despawnMethod != despawMethod::Delay) return;
  if (GameManager* gm = GameManager::Instance()) gm->RemoveUpdateable(this);
}

void PoolObject::ManagedUpdate() {
  _currentDelay -= eng::Time::DeltaTime();
  if (_currentDelay <= 0) Despawn();
}

void PoolObject::OnParticlesStopped(eng::ParticleSystem&) { Despawn(); }

void PoolObject::Despawn() {
  GameManager* gm = GameManager::Instance();
  // A second call for an instance already back in its pool ends here, without another OnDespawn.
  if (!gm || !gm->IsSpawned(&GetTransform())) return;
  gm->Despaw(&GetTransform());
  OnDespawn.Invoke(this);
}
