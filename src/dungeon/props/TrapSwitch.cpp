/*
 * Turns overlaps with a trigger box into on and off calls to the connected traps. _switchers holds
 * the colliders now on the plate; a new one calls Switch(true), and only the removal of the last
 * one calls Switch(false).
 */
#include "dungeon/props/TrapSwitch.h"

#include "dungeon/props/Trap.h"
#include "engine/animation/Animator.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"

#include <algorithm>

void TrapSwitch::Awake() {
  _animator = GetComponentInChildren<eng::Animator>(true);
  _onAnimationHash = eng::Animator::StringToHash(_onAnimation);
  _collider = GetComponent<eng::BoxCollider>();
  if (eng::BoxCollider* box = _collider.Get()) box->SetIsTrigger(true);
  _body = GetComponent<eng::RigidBody>();
  if (eng::RigidBody* body = _body.Get()) body->SetKinematic(true);
}

void TrapSwitch::OnTriggerEnter(eng::Collider& other) {
  // A collider already listed is ignored, so a repeated enter spends no further use and needs no
  // second exit.
  if (std::find(_switchers.begin(), _switchers.end(), &other) != _switchers.end()) return;
  _switchers.push_back(&other);
  Switch(true);
}

void TrapSwitch::OnTriggerExit(eng::Collider& other) {
  auto it = std::find(_switchers.begin(), _switchers.end(), &other);
  if (it == _switchers.end()) return;
  _switchers.erase(it);
  if (_switchers.empty()) Switch(false);
}

// The plate's own animation changes at once, while each trap applies its delays, uses and
// _alwaysOn to the request. Empty references are skipped.
void TrapSwitch::Switch(bool on) {
  if (eng::Animator* animator = _animator.Get()) animator->SetBool(_onAnimationHash, on);
  for (const eng::ObjectRef<Trap>& ref : _connectedTraps)
    if (Trap* trap = ref.Get()) trap->Switch(on);
}
