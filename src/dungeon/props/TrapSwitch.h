// A pressure plate: the first body to step on it switches its traps on (every further body
// switches them on again, spending a use of limited traps), and they go off when the last body
// has left. Its box collider is made a trigger and its body kinematic.
#pragma once

#include "engine/assets/Fields.h"
#include "engine/assets/References.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <cstdint>
#include <string>
#include <vector>

namespace eng {
class Animator;
class BoxCollider;
class Collider;
class RigidBody;
}  // namespace eng
class Trap;

class TrapSwitch final : public eng::Component {
 public:
  void Switch(bool on);
  size_t Switchers() const { return _switchers.size(); }

  void Awake() override;
  void OnTriggerEnter(eng::Collider& other) override;
  void OnTriggerExit(eng::Collider& other) override;

  std::vector<eng::ObjectRef<Trap>> _connectedTraps;
  std::string _onAnimation = "On";  // animator bool
  ENG_FIELDS(_connectedTraps, _onAnimation)

 private:
  eng::Ref<eng::BoxCollider> _collider;
  eng::Ref<eng::RigidBody> _body;
  eng::Ref<eng::Animator> _animator;
  int32_t _onAnimationHash = 0;
  std::vector<const eng::Collider*> _switchers;  // compared only, never read through
};
