// Damage numbers: every health loss of a character on screen shows its amount above it, rising
// and fading; white on foes, red on the hero, larger for heavy hits (knock back or up). A small
// pool of texts under this object (on an overlay canvas) is reused, the oldest first. Counted in
// unscaled time, so a hit-stop holds the fight but not its numbers.
#pragma once

#include "engine/assets/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"
#include "fight/records/FightEnums.h"

#include <vector>

namespace Bravik::FightSystem {
class Character;
}

namespace Bravik::UI {

class DamageNumbers final : public eng::Component {
 public:
  int32_t _poolSize = 12;
  float _lifetime = 0.8f;   // seconds
  float _rise = 70;         // canvas units over the lifetime
  float _height = 2.2f;     // world units above the character's feet
  int32_t _fontSize = 28;
  int32_t _heavyFontSize = 40;
  eng::Color _foeColor{1, 1, 1, 1};
  eng::Color _heroColor{1, 0.35f, 0.3f, 1};
  ENG_FIELDS(_poolSize, _lifetime, _rise, _height, _fontSize, _heavyFontSize, _foeColor, _heroColor)

  // Texts showing now.
  int ShownCount() const;
  const std::vector<eng::Ref<eng::Text>>& Texts() const { return _texts; }

  void Show(FightSystem::Character& who, float amount, FightSystem::hitType kind);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  struct Slot {
    eng::Vec3 start{0};
    float age = 0;
    eng::Color color{1};
  };
  std::vector<eng::Ref<eng::Text>> _texts;
  std::vector<Slot> _slots;
  eng::Event<FightSystem::Character&, float, FightSystem::hitType>::Token _token = 0;
};

}  // namespace Bravik::UI
