// Turns the rigid bodies under one object into debris: on every enabling the pieces go back to
// the arrangement remembered at set-up and rest (kinematic), after `_forceDelay` seconds they are
// blown apart from one explosion centre, and after `_lifeTime` seconds the object is destroyed.
#pragma once

#include "core/IUpdateable.h"
#include "engine/assets/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

#include <utility>
#include <vector>

namespace eng {
class RigidBody;
}

namespace Bravik::FightSystem {

class Ragdoll final : public eng::Component, public IUpdateable {
 public:
  float _minForce = 300;
  float _maxForce = 1500;
  eng::Vec3 _forceOffset{0};  // explosion centre, object's local space
  float _forceRadius = 1;
  float _randomness = 0;      // random displacement of the centre
  float _forceDelay = 0;      // seconds after enabling
  float _lifeTime = 10;       // seconds before the object is destroyed
  ENG_FIELDS(_minForce, _maxForce, _forceOffset, _forceRadius, _randomness, _forceDelay, _lifeTime)

  bool ForceApplied() const { return _forceApplied; }
  float CurrentLifetime() const { return _currentLifetime; }
  size_t BodyCount() const { return _bodies.size(); }

  void OnEnable() override;
  void OnDisable() override;
  // Without a game manager the engine's frame drives it.
  void Update() override;

  void AddUpdateable() override;
  void RemoveUpdateable() override;
  void ManagedUpdate() override;
  void ManagedFixedUpdate() override {}
  void ManagedLateUpdate() override {}

 private:
  void Setup();
  void Burst();

  float _currentTime = 0;
  bool _setup = false;
  bool _forceApplied = false;
  float _currentLifetime = 0;
  std::vector<eng::Ref<eng::RigidBody>> _bodies;
  std::vector<std::pair<eng::Ref<eng::Transform>, eng::Vec3>> _originalStructure;
  bool _inLoop = false;
};

}  // namespace Bravik::FightSystem
