// Rule: reaching a dungeon level. Completes when a level is generated while the generator's
// level is _dungeonLevel + 1, and reports again each time that happens.
#pragma once

#include <cstdint>

#include "engine/assets/Fields.h"
#include "engine/core/Event.h"
#include "progression/AchievementAsset.h"

namespace Bravik::Achievements {

class DungeonLevelAchievementAsset final : public AchievementAsset {
 public:
  void Setup() const override;
  void DeSetup() const override;
  // The generator's level after a level was generated.
  void CheckLevel(int32_t generatorLevel) const;

  int32_t _dungeonLevel = 0;
  ENG_FIELDS_BASE(AchievementAsset, _dungeonLevel)

 private:
  mutable eng::Event<int32_t>::Token _subscription = 0;  // 0: not subscribed
};

}  // namespace Bravik::Achievements
