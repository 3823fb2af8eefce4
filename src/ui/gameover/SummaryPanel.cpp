/*
 * Reads the run's figures from the tracker, shows them and pays out the gold. Open and Finish both
 * reach CreditAndMarkDefeated, where one flag on this component keeps the reward from being paid
 * twice. In a tournament run Refresh also stores the score that the clock reads back for the
 * leaderboard, so it has to run before the score is posted.
 */
#include "ui/gameover/SummaryPanel.h"

#include "core/GameManager.h"
#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/storage/KeyValueStore.h"
#include "online/ManagerScripts.h"
#include "progression/run/ProgressManager.h"
#include "progression/run/SummaryTracker.h"
#include "ui/UIPanel.h"

SummaryPanel::Figures SummaryPanel::RunFigures() {
  const SummaryTracker* tracker = SummaryTracker::Instance();
  // Without a tracker the figures are all zero.
  if (!tracker) return {};
  return {tracker->GetDungeonLevel(), tracker->GetKills(), tracker->GetGoldReward()};
}

void SummaryPanel::CreditAndMarkDefeated(int32_t gold) {
  PlayerStats* data = GameManager::PlayerData();
  if (data && !_credited) data->AddGold(gold);
  _credited = true;
  if (ProgressManager* progress = ProgressManager::Instance()) {
    progress->Progress().SetDefeated(true);
    progress->Progress().Save();
  }
}

void SummaryPanel::Refresh() {
  // One snapshot feeds the texts, the credit and the score, so they agree. Level 3, 20 kills and
  // 150 gold give a score of 173.
  const Figures f = RunFigures();
  if (_dungeonLevel) _dungeonLevel->SetText(std::to_string(f.level));
  if (_kills) _kills->SetText(std::to_string(f.kills));
  if (_goldReward) _goldReward->SetText(std::to_string(f.gold));
  CreditAndMarkDefeated(f.gold);
  Score = f.level + f.kills + f.gold;
  if (ManagerScripts::TournamentRun()) {
    if (title) title->SetText("Time's Up!!");
    if (Totalscorepanel) Totalscorepanel->SetActive(true);
    if (_TotalScore) _TotalScore->SetText(std::to_string(Score));
    eng::KeyValueStore::Instance().SetInt("Score", Score);
  } else {
    if (title) title->SetText("Game Over");
    if (Totalscorepanel) Totalscorepanel->SetActive(false);
  }
}

void SummaryPanel::Open() {
  Refresh();
  if (auto* panel = Owner().GetComponent<Bravik::UI::UIPanel>()) panel->TryOpen();
  else Owner().SetActive(true);
}

void SummaryPanel::Finish() {
  CreditAndMarkDefeated(RunFigures().gold);
  // The tournament clock mutes the listener when time runs out; this restores the sound before
  // going home.
  eng::Audio::Instance().SetListenerVolume(1);
  if (ManagerScripts* holder = ManagerScripts::instance()) eng::Destroy(holder->Owner());
  if (GameManager* gm = GameManager::Instance()) gm->GoHome();
}
