// The process-wide menu holder: the tournament-run flag (IsTurnament) that the play buttons set
// and the game scene reads, and the legacy coin-entry panels. The first one stays and survives
// scene loads; leaving a run destroys it (the next menu scene brings a fresh one).
#pragma once

#include "engine/assets/Fields.h"
#include "engine/assets/References.h"
#include "engine/core/Component.h"
#include "engine/ui/Text.h"

#include <cstdint>

class ManagerScripts final : public eng::Component {
 public:
  static ManagerScripts* instance() { return _instance; }
  // The running tournament flag (false without a holder).
  static bool TournamentRun() { return _instance && _instance->IsTurnament; }

  bool IsTurnament = false;
  int32_t Coins = 0;
  eng::ObjectRef<eng::Text> Coinstextmain;
  int32_t TotalScore = 0;
  eng::ObjectRef<eng::Transform> Playercontroller;
  eng::ObjectRef<eng::SceneObject> LowBaclane;
  eng::ObjectRef<eng::SceneObject> EntryPanel;
  eng::ObjectRef<eng::SceneObject> Leaderboard;
  ENG_FIELDS(IsTurnament, Coins, Coinstextmain, TotalScore, Playercontroller, LowBaclane, EntryPanel, Leaderboard)

  void LeaderBoardFun();
  void CovertCurrency();
  void PlayerDisable();
  void PlayerEnable();

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  static inline ManagerScripts* _instance = nullptr;
};
