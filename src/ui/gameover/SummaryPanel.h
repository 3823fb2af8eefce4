// The run summary: the run's dungeon level, kills and gold reward, the gold credited to the
// player, and in a tournament run the score (level + kills + gold reward) stored under "Score"
// for posting.
#pragma once

#include "engine/assets/Fields.h"
#include "engine/assets/References.h"
#include "engine/core/Component.h"
#include "engine/ui/Text.h"

#include <cstdint>

class SummaryPanel final : public eng::Component {
 public:
  eng::ObjectRef<eng::Text> _dungeonLevel;
  eng::ObjectRef<eng::Text> _kills;
  eng::ObjectRef<eng::Text> _goldReward;
  eng::ObjectRef<eng::Text> _TotalScore;
  eng::ObjectRef<eng::Text> title;
  eng::ObjectRef<eng::SceneObject> Totalscorepanel;
  ENG_FIELDS(_dungeonLevel, _kills, _goldReward, _TotalScore, title, Totalscorepanel)

  int32_t Score = 0;

  // The scene's summary (the last one woken), for the game-over screen's way home.
  static SummaryPanel* Instance() { return _instance; }
  // Refreshes and opens its panel.
  void Open();

  // Shows the figures and credits the run's gold reward (once per run: a later Finish does not
  // credit it again).
  void Refresh();
  // Credits the reward if Refresh did not, and goes home.
  void Finish();

  void Awake() override { _instance = this; }
  void OnDestroy() override {
    if (_instance == this) _instance = nullptr;
  }

 private:
  struct Figures {
    int32_t level = 0, kills = 0, gold = 0;
  };
  static Figures RunFigures();
  void CreditAndMarkDefeated(int32_t gold);
  bool _credited = false;
  static inline SummaryPanel* _instance = nullptr;
};
