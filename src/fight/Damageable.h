// Lets an object that is not a character (a breakable prop, a target dummy) receive hits. While
// enabled it is registered with the game manager under its own collider, so that hit casts that
// reach that collider deliver the hit here; listeners of OnDamage decide what a hit does.
#pragma once

#include "engine/assets/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "fight/HitFrameData.h"

namespace eng {
class Collider;
}

namespace Bravik::FightSystem {

class Character;

class Damageable final : public eng::Component {
 public:
  // Raises OnDamage(origin, hit); origin is null for hits without a character (traps).
  void Damage(Character* origin, const HitData& hit);
  const eng::Collider* GetCollider() const { return _collider; }

  void OnEnable() override;
  void OnDisable() override;

  eng::Event<Character*, const HitData&> OnDamage;
  ENG_NO_FIELDS()

 private:
  const eng::Collider* _collider = nullptr;  // its own collider, found once
  bool _init = false;
  // The collider it was registered under, so that it leaves the registry it joined.
  const eng::Collider* _registered = nullptr;
};

}  // namespace Bravik::FightSystem
