/*
 * Shows the tournament standings from two backend requests. GetPlayerLeaderboardData() asks for
 * the player's own entry first; its reply fills the rank and score texts, calls GetTopPlayers() to
 * rebuild the rows, and starts or stops the countdown. The tournament comes from
 * PlayfabGameController, with DAILY standing in when there is no controller. Replies arrive later,
 * so their handlers test a reference to this component before using it. StartCountdown() and
 * StopCountdown() keep _tick, timer and _countdownStatistic in step.
 */
#include "online/LeaderboardManager.h"

#include "engine/assets/Template.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/Browser.h"
#include "online/LeaderboardPlayerContainer.h"
#include "online/OnlineServices.h"
#include "online/PlayfabGameController.h"
#include "online/TimeManger.h"

#include <cstdio>
#include <vector>

namespace {
using eng::backend::BackendError;

std::string Two(int64_t v, const char* suffix) {
  // The width of two is a minimum, so 5 gives "05" while 123 days stay "123". The buffer holds the
  // longest 64-bit number plus the short suffixes used here.
  char text[32];
  std::snprintf(text, sizeof text, "%02lld%s", static_cast<long long>(v), suffix);
  return text;
}

PlayfabGameController::TournamentType Selected() {
  const PlayfabGameController* c = PlayfabGameController::Instance();
  return c ? c->tournamentType : PlayfabGameController::TournamentType::DAILY;
}
}  // namespace

void LeaderboardManager::OnDestroy() { std::erase(_live, this); }

// Each unit is the whole division less what the next larger unit already shows. 93784 seconds give
// 1 day, 26 % 24 = 2 hours, 1563 % 60 = 3 minutes and 4 seconds: "01 :", "02 :", "03 :", "04".
LeaderboardManager::Countdown LeaderboardManager::Format(int64_t seconds) {
  if (seconds < 0) seconds = 0;
  return {Two(seconds / 86400, " :"), Two(seconds / 3600 % 24, " :"), Two(seconds / 60 % 60, " :"), Two(seconds % 60, "")};
}

void LeaderboardManager::GetPlayer() {
  if (PlayfabGameController* c = PlayfabGameController::Instance()) c->EnrolledInTournament();
}

void LeaderboardManager::EnrollTournament() {
  PlayfabGameController* c = PlayfabGameController::Instance();
  if (!c) return;
  // Read once, so that the fee and the statistic belong to the same tournament.
  const auto type = c->tournamentType;
  c->subtractKeltoForTournament(PlayfabGameController::EntryFee(type), PlayfabGameController::Statistic(type));
}

void LeaderboardManager::OpenURL() {
  // Works on a copy, so the fallback address does not overwrite the serialized field.
  std::string url = walletAppUrl;
  if (url.empty())
    if (OnlineServices* s = OnlineServices::Instance()) url = s->WalletAppStoreUrl();
  eng::Browser::Open(url);
}

void LeaderboardManager::GetTopPlayers() {
  OnlineServices* services = OnlineServices::Instance();
  if (!services) return;
  eng::backend::GetLeaderboardRequest request;
  request.StatisticName = PlayfabGameController::Statistic(Selected());
  request.StartPosition = 0;
  request.MaxResultsCount = 50;
  request.ProfileConstraints = eng::backend::PlayerProfileViewConstraints{true};
  eng::Ref<LeaderboardManager> self(this);
  services->GetLeaderboard(
      request,
      [self](const eng::backend::GetLeaderboardResult& result) {
        if (!self || !self->leaderboardContainer) return;
        eng::Transform& container = *self->leaderboardContainer;
        // The rows are held in a vector of their own, so the loop does not walk the container's
        // child list while their owners are being destroyed.
        const std::vector<eng::Transform*> old = container.Children();
        for (eng::Transform* row : old) eng::Destroy(row->Owner());
        for (const auto& entry : result.Leaderboard) {
          if (!self->leaderboardScoreUI) break;
          eng::SceneObject& row = eng::Instantiate(*self->leaderboardScoreUI.Get(), &container);
          row.SetName(entry.PlayFabId);
          if (auto* ui = row.GetComponent<LeaderboardPlayerContainer>()) {
            // Positions count from 0, so the leader's 0 is shown as rank 1, and the same 0
            // switches the reward image on below.
            ui->rank(std::to_string(entry.Position + 1));
            ui->userName(entry.DisplayName && !entry.DisplayName->empty() ? *entry.DisplayName : entry.PlayFabId);
            ui->score(std::to_string(entry.StatValue));
            if (ui->rewardImage) ui->rewardImage->SetActive(entry.Position == 0);
          }
        }
        if (self->Loading) self->Loading->SetActive(false);
      },
      [](const BackendError& error) { eng::Log::Error("Failed to retrieve leaderboard: ", error.GenerateErrorReport()); });
}

void LeaderboardManager::GetPlayerLeaderboardData() {
  OnlineServices* services = OnlineServices::Instance();
  // Must be true before the countdown starts, because Tick() leaves its loop as soon as it finds
  // the flag false.
  isTimerActive = true;
  const auto type = Selected();
  eng::Log::Info(type == PlayfabGameController::TournamentType::DAILY    ? "DAILY"
                 : type == PlayfabGameController::TournamentType::WEEKLY ? "WEEKLY"
                                                                          : "MONTHLY",
                 " LeaderBoard");
  if (!services) return;
  eng::backend::GetLeaderboardAroundPlayerRequest request;
  request.StatisticName = PlayfabGameController::Statistic(type);
  // With one result requested, the front entry of the reply is taken as the player's own.
  request.MaxResultsCount = 1;
  // Another tournament's countdown must not show under this one while its entry is on the way.
  if (request.StatisticName != _countdownStatistic) StopCountdown();
  // The statistic's name is captured with the request, so the countdown is labelled with the
  // tournament that was asked for even if the selection changes before the reply.
  eng::Ref<LeaderboardManager> self(this);
  services->GetLeaderboardAroundPlayer(
      request,
      [self, statistic = request.StatisticName](const eng::backend::GetLeaderboardAroundPlayerResult& result) {
        if (!self) return;
        if (result.Leaderboard.empty()) {
          self->GetTopPlayers();
          eng::Log::Info("Player data not found in the leaderboard");
          return;
        }
        const auto& entry = result.Leaderboard.front();
        // A negative score leaves both texts as they were.
        if (entry.StatValue >= 0) {
          if (self->URankTxt) self->URankTxt->SetText(std::to_string(entry.Position + 1) + ".");
          if (self->UScoreTxt) self->UScoreTxt->SetText(std::to_string(entry.StatValue));
        }
        // Requested before the reset is examined, so the rows also load for a statistic without
        // one.
        self->GetTopPlayers();
        if (!result.NextResetUnixMs) {
          // A statistic that never resets has nothing to count down to.
          self->StopCountdown();
          return;
        }
        self->StartCountdown(statistic, *result.NextResetUnixMs);
      },
      [](const BackendError& error) { eng::Log::Error("Failed to retrieve player leaderboard data: ", error.GenerateErrorReport()); });
}

// Clearing the name makes the next request count as a different tournament, and the empty timer
// turns the texts to dashes.
void LeaderboardManager::StopCountdown() {
  if (_tick) StopRoutine(_tick);
  _tick = 0;
  timer.reset();
  _countdownStatistic.clear();
  ShowCountdown();
}

void LeaderboardManager::StartCountdown(const std::string& statistic, int64_t nextResetUnixMs) {
  // Two running ticks would write different remaining times into the same texts.
  if (_tick) StopRoutine(_tick);
  _countdownStatistic = statistic;
  // Shown at once: a countdown that waited for its first second would read zero until then.
  ShowRemaining(nextResetUnixMs);
  _tick = StartRoutine(Tick(nextResetUnixMs));
}

eng::Routine LeaderboardManager::Tick(int64_t nextResetUnixMs) {
  // The flag is tested before each wait, so clearing it during a wait still lets one last update
  // through.
  while (isTimerActive) {
    co_await eng::WaitForSecondsRealtime{1};
    ShowRemaining(nextResetUnixMs);
  }
}

void LeaderboardManager::ShowRemaining(int64_t nextResetUnixMs) {
  // Computed afresh from the device clock instead of subtracting one per tick, so late ticks add
  // no drift. A reset 90500 ms away gives 90 seconds, shown as 1 minute 30. Once the reset has
  // passed the value goes negative and Format() shows zeros.
  timer = (nextResetUnixMs - TimeManger::DeviceNowMs()) / 1000;
  ShowCountdown();
}

void LeaderboardManager::ShowCountdown() {
  const Countdown c = timer ? Format(*timer) : Countdown{"-- :", "-- :", "-- :", "--"};
  if (daysText) daysText->SetText(c.days);
  if (HoursText) HoursText->SetText(c.hours);
  if (MinutesText) MinutesText->SetText(c.minutes);
  if (SecondsText) SecondsText->SetText(c.seconds);
}
