// The hero's overall damage and maximum shield as decimal numbers, refreshed when enabled and
// whenever a skill is unlocked (a passive skill may raise them).
#pragma once

#include "engine/assets/Fields.h"
#include "engine/assets/References.h"
#include "engine/core/Component.h"
#include "engine/ui/Text.h"

class PlayerStats;

namespace Bravik::UI {

class PlayerStatsUI final : public eng::Component {
 public:
  eng::ObjectRef<eng::Text> _attackDamage;
  eng::ObjectRef<eng::Text> _shield;
  ENG_FIELDS(_attackDamage, _shield)

  void Refresh();
  void OnEnable() override;
  void OnDisable() override;

 private:
  PlayerStats* _subscribed = nullptr;
};

}  // namespace Bravik::UI
