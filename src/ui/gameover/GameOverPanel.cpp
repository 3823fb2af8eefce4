/*
 * Opens on the game manager's game-over event, or shortly after Start when a loaded run has no
 * tries left. Show marks the run defeated and saves that; from there the player either revives,
 * which clears the mark, or exits, which leaves it. With an ad manager present, Revive only
 * requests the video, and the reward event later calls ReviveAds to do the work.
 */
#include "ui/gameover/GameOverPanel.h"

#include "core/GameManager.h"
#include "dungeon/HordeSpawner.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "fight/Character.h"
#include "online/ManagerScripts.h"
#include "online/RewardHandlers.h"
#include "online/admanager.h"
#include "progression/run/ProgressManager.h"
#include "progression/run/SummaryTracker.h"
#include "ui/gameover/SummaryPanel.h"

#include <iomanip>
#include <sstream>

bool GameOverPanel::CanRevive() const {
  // With _maxTries 1, a death count of 0 or 1 still allows a revive and 2 does not. Missing player
  // data counts as no deaths.
  const PlayerStats* data = GameManager::PlayerData();
  return _revive && _maxTries >= (data ? data->Deaths() : 0);
}

std::string GameOverPanel::RunSummary() {
  const SummaryTracker* tracker = SummaryTracker::Instance();
  if (!tracker) return {};
  std::ostringstream out;
  if (const HordeSpawner* horde = HordeSpawner::Instance())
    out << "Wave " << horde->Wave() << " of " << horde->Waves();
  else
    out << "Depth " << tracker->GetDungeonLevel();
  // Fractions are dropped and minutes do not roll over into hours: 3725.8 seconds read 62:05.
  const auto seconds = static_cast<int32_t>(tracker->GetRunTime());
  out << "\nKills " << tracker->GetKills() << "\nGold " << tracker->GetGoldReward() << "\nTime " << seconds / 60 << ':'
      << std::setw(2) << std::setfill('0') << seconds % 60;
  return out.str();
}

void GameOverPanel::Awake() {
  if (!_uiPanel) _uiPanel = Owner().GetComponent<Bravik::UI::UIPanel>();
  Subscribe();
  // The video first; without an ad network Revive() revives at once.
  if (_adsButton) _adsButton->OnClick.Subscribe(this, &GameOverPanel::Revive);
  if (_exitButton) _exitButton->OnClick.Subscribe(this, &GameOverPanel::Exit);
  RewardHandlers::revive.Subscribe(this, &GameOverPanel::ReviveAds);
}

void GameOverPanel::Subscribe() {
  if (_subscribed) return;
  if (GameManager* gm = GameManager::Instance()) {
    gm->OnGameOver.Subscribe(this, &GameOverPanel::Show);
    _subscribed = true;
  }
}

void GameOverPanel::Start() {
  // Second attempt, for when the game manager did not exist yet in Awake; _subscribed keeps Show
  // from being subscribed twice.
  Subscribe();
  StartRoutine(CheckAlreadyDead());
}

void GameOverPanel::OnDestroy() {
  if (_subscribed)
    if (GameManager* gm = GameManager::Instance()) gm->OnGameOver.UnsubscribeAll(this);
  if (_adsButton) _adsButton->OnClick.UnsubscribeAll(this);
  if (_exitButton) _exitButton->OnClick.UnsubscribeAll(this);
  // The reward event does not belong to this panel and can outlive it, so the handler is taken off
  // here.
  RewardHandlers::revive.UnsubscribeAll(this);
}

eng::Routine GameOverPanel::CheckAlreadyDead() {
  co_await eng::NextFrame{};
  const PlayerStats* data = GameManager::PlayerData();
  // Same limit as CanRevive: with _maxTries 1, a run loaded with two deaths goes on to the
  // game-over screen.
  if (!_revive || !data || data->Deaths() <= _maxTries) co_return;
  // A run loaded after its tries were used.
  eng::Log::Info("You are already dead");
  co_await eng::NextFrame{};
  GameManager* gm = GameManager::Instance();
  if (gm && gm->Player()) {
    gm->Player()->Kill();
    gm->Player()->Owner().SetActive(false);
  }
  // Called directly, so it does not depend on there being a hero to kill.
  Show();
}

void GameOverPanel::MarkDefeated(bool defeated) {
  if (ProgressManager* progress = ProgressManager::Instance()) {
    progress->Progress().SetDefeated(defeated);
    progress->Progress().Save();
  }
}

void GameOverPanel::Show() {
  // Comes before the tournament check, so such a run is saved as defeated too, although no screen
  // opens for it.
  MarkDefeated(true);
  // A tournament run ends only by its clock, whose summary is the end screen: no revive offer.
  if (ManagerScripts::TournamentRun()) return;
  if (_adsButton) _adsButton->Owner().SetActive(CanRevive());
  if (_runSummary) _runSummary->SetText(RunSummary());
  if (_uiPanel) _uiPanel->TryOpen();
}

void GameOverPanel::Close() {
  if (_uiPanel) _uiPanel->TryClose();
}

void GameOverPanel::Revive() {
  // Tested again because Show only decides the button's visibility when the screen opens.
  if (!CanRevive()) return;
  admanager* ads = admanager::instance();
  if (!ads) {
    ReviveAds();
    return;
  }
  ads->ShowRewardedVideAdGeneric(1);
}

void GameOverPanel::ReviveAds() {
  MarkDefeated(false);
  Close();
  if (GameManager* gm = GameManager::Instance()) gm->Revive();
}

void GameOverPanel::Exit() {
  // Home through the run's summary, so that its gold reward is shown and credited.
  if (SummaryPanel* summary = SummaryPanel::Instance()) {
    Close();
    summary->Open();
    // Returning here leaves the gold to the summary; going on would credit the same reward a
    // second time.
    return;
  }
  const SummaryTracker* tracker = SummaryTracker::Instance();
  if (PlayerStats* data = GameManager::PlayerData(); data && tracker) data->AddGold(tracker->GetGoldReward());
  if (GameManager* gm = GameManager::Instance()) gm->GoHome();
}
