// A hazard that switches on and off after delays, a limited or unlimited number of times, from
// pressure plates, designer calls or by itself (_alwaysOn), and while on deals a hit every
// physics step through the fight system's hit casting with its own hit records (so the hit
// window's hits-per-target and frequency limit how often one target is hurt; the records are
// cleared whenever it goes off). Hits everyone on its target layers: it has no team. Kinds
// override Setup, OnSwitch, UpdateRoutine and FixedRoutine. Driven by the managed loop.
#pragma once

#include "core/IUpdateable.h"
#include "engine/assets/Fields.h"
#include "engine/assets/References.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "fight/HitFrameData.h"
#include "fight/HitsRecord.h"
#include "fight/records/DeathTypeReference.h"

#include <array>
#include <cstdint>
#include <string>

namespace eng {
class Animator;
class Collider;
}  // namespace eng

class Trap : public eng::Component, public IUpdateable {
 public:
  // Raised as any trap is switched on (by a plate or a designer call) with a use left.
  static inline eng::Event<Trap&> OnTriggered;

  bool IsOn() const { return _isOn; }
  bool GoingOn() const { return _goingOn; }
  float DelayTime() const { return _delayTime; }
  bool DelayRunning() const { return _delayRunning; }
  int32_t Uses() const { return _uses; }
  bool InfiniteUses() const { return _infiniteUses; }
  bool PostponeDeactivation() const { return _postponeDeactivation; }
  int32_t TargetsLayer() const { return _targetsLayer; }
  const Bravik::FightSystem::HitRecords& HitsRecord() const { return _hitsRecord; }

  void Switch(bool on);
  void ActivationDelay();

  // --- managed loop
  void AddUpdateable() override;
  void ManagedUpdate() override { UpdateRoutine(); }
  void RemoveUpdateable() override;
  void ManagedFixedUpdate() override;
  void ManagedLateUpdate() override {}

  virtual void Setup() {}
  virtual void OnSwitch(bool) {}
  virtual void UpdateRoutine() {}
  virtual void FixedRoutine() {}
  virtual void DamageRoutine();

  void Awake() override;
  void OnEnable() override { AddUpdateable(); }
  void OnDisable() override { RemoveUpdateable(); }
  void OnDestroy() override { RemoveUpdateable(); }

  bool _alwaysOn = false;
  bool _forceActivation = false;  // an "off" during the switch-on delay waits until it is on
  float _activationDelay = 0;     // seconds
  float _deactivationDelay = 0;   // seconds
  int32_t _uses = 0;              // times it may be switched on; 0 or less: unlimited
  std::string _onAnimation = "On";  // animator bool
  Bravik::FightSystem::HitFrameData _hitData;
  eng::ObjectRef<eng::Transform> _damageOrigin;  // centre of the hit sphere; none: the trap itself
  Bravik::FightSystem::DeathTypeReference _deathType;
  float _sliceChance = 0;
  int32_t _targetsLayer = 0;  // layer mask; every team's own layer is added when created
  ENG_RANGES({"_activationDelay", eng::AtLeast(0)}, {"_deactivationDelay", eng::AtLeast(0)})
  ENG_FIELDS(_alwaysOn, _forceActivation, _activationDelay, _deactivationDelay, _uses, _onAnimation, _hitData,
             _damageOrigin, _deathType, _sliceChance, _targetsLayer)

 protected:
  bool _isOn = false;

 private:
  void StartDelay(float seconds);

  float _delayTime = 0;
  // A delay of 0 still switches on the next step, so "running" is kept apart from the time left.
  bool _delayRunning = false;
  bool _infiniteUses = false;
  bool _goingOn = false;
  bool _postponeDeactivation = false;
  eng::Ref<eng::Animator> _animator;
  int32_t _onAnimationHash = 0;
  std::array<eng::Collider*, 5> _collisionHits{};
  Bravik::FightSystem::HitRecords _hitsRecord;
  eng::Collider* _firstHit = nullptr;
  bool _registered = false;
};

