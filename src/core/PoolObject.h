// A pooled instance that returns itself to its pool: after a fixed delay (driven by the managed
// loop) or when its particle effect has finished (driven by the particle system's stop event,
// costing nothing per frame). Raises OnSpawn on every spawn and OnDespawn when it ends itself.
#pragma once

#include "core/IUpdateable.h"
#include "engine/assets/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace eng {
class ParticleSystem;
}

class PoolObject final : public eng::Component, public IUpdateable {
 public:
  enum class despawMethod : int32_t { Delay = 0, ParticleLifetime = 1 };

  // Returns the instance to its pool and raises OnDespawn; nothing when it is not spawned.
  void Despawn();

  void AddUpdateable() override;
  void RemoveUpdateable() override;
  void ManagedUpdate() override;
  void ManagedFixedUpdate() override {}
  void ManagedLateUpdate() override {}

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  despawMethod _despawnMethod = despawMethod::Delay;
  float _delay = 0;  // seconds, for Delay
  float _currentDelay = 0;
  eng::Event<PoolObject*> OnSpawn;
  eng::Event<PoolObject*> OnDespawn;
  ENG_FIELDS(_despawnMethod, _delay)

 private:
  void OnParticlesStopped(eng::ParticleSystem& particles);
  eng::ParticleSystem* _particles = nullptr;
};
