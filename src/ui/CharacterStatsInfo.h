// The health, shield and damage of the hero (with _isPlayer) or of a given character, each cut
// to a whole number, shown one frame after the widget is enabled (the stats are set by then).
#pragma once

#include "engine/assets/Fields.h"
#include "engine/assets/References.h"
#include "engine/core/Component.h"
#include "engine/ui/Text.h"
#include "fight/Character.h"

#include <string>

namespace Bravik::UI {

class CharacterStatsInfo final : public eng::Component {
 public:
  bool _isPlayer = false;
  eng::ObjectRef<FightSystem::Character> _character;
  eng::ObjectRef<eng::Text> _health;
  eng::ObjectRef<eng::Text> _shield;
  eng::ObjectRef<eng::Text> _damage;
  ENG_FIELDS(_isPlayer, _character, _health, _shield, _damage)

  void Refresh();
  // The value truncated towards zero, as text.
  static std::string ValueToString(float value);

  void OnEnable() override;

 private:
  eng::Routine RefreshNextFrame();
};

}  // namespace Bravik::UI
