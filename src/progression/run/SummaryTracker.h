// Counts the run's kills (every death but the hero's, allies included), computes the gold
// reward the run summary shows and times the run. Its kill count is part of the run snapshot;
// its time is the game time since the scene started (a resumed run starts it again).
#pragma once

#include "engine/assets/Fields.h"
#include "engine/core/Component.h"

#include <cstdint>

namespace Bravik::FightSystem {
class Character;
}

class SummaryTracker final : public eng::Component {
 public:
  static SummaryTracker* Instance() { return _instance; }

  void OnKill(Bravik::FightSystem::Character* enemy);
  int32_t GetKills() const { return _kills; }
  void SetKills(int32_t kills) { _kills = kills; }
  // kills × gold per kill + dungeon level × gold per level.
  int32_t GetGoldReward() const;
  // The dungeon generator's level; 0 without one.
  int32_t GetDungeonLevel() const;
  // Seconds of game time since the tracker woke (paused menus do not count).
  float GetRunTime() const;

  void Awake() override;
  void OnDestroy() override;

  int32_t _goldPerKill = 1;
  int32_t _goldPerLevel = 20;
  ENG_FIELDS(_goldPerKill, _goldPerLevel)

 private:
  static inline SummaryTracker* _instance = nullptr;
  int32_t _kills = 0;
  double _startTime = 0;
  bool _subscribed = false;
};
