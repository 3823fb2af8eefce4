/*
 * Mirrors stored and online values into the home menu's texts and opens its panels. Update polls
 * the store and the game controller each frame, so no change events are needed. CopyCountdown runs
 * from Start as an endless routine and reads the timer that LeaderboardManager maintains.
 */
#include "online/FatchData.h"

#include "engine/core/SceneObject.h"
#include "engine/platform/Browser.h"
#include "engine/storage/KeyValueStore.h"
#include "online/LeaderboardManager.h"
#include "online/PlayfabGameController.h"
#include "online/WalletUI.h"

void FatchData::Start() { StartRoutine(CopyCountdown()); }

void FatchData::Update() {
  if (kelto) kelto->SetText(WalletUI::TwoDecimals(eng::KeyValueStore::Instance().GetFloat("kelto", 0)));
  // Until the controller exists the text keeps what it showed before.
  if (const PlayfabGameController* c = PlayfabGameController::Instance(); c && sats) sats->SetText(std::to_string(c->Totalsats));
}

void FatchData::OpenTournament() {
  auto& store = eng::KeyValueStore::Instance();
  // Only the value 1 opens the hint, and it is then moved to 2, so later visits go straight to the
  // tournament.
  if (store.GetInt("TutorailData", 0) == 1) {
    if (tutorailPanel) tutorailPanel->SetActive(true);
    store.SetInt("TutorailData", 2);
  }
  if (PlayfabGameController* c = PlayfabGameController::Instance()) c->ShowTournament("weekly");
}

void FatchData::OpenConversion() {
  if (conversionPanel) conversionPanel->SetActive(true);
}

void FatchData::OpenURL(const std::string& url) { eng::Browser::Open(url); }

eng::Routine FatchData::CopyCountdown() {
  for (;;) {
    co_await eng::WaitForSecondsRealtime{1};
    const LeaderboardManager* board = LeaderboardManager::instance();
    // The wait comes first in the loop, so this continue tries again a second later instead of
    // spinning.
    if (!board || !board->timer || !daysText || !HoursText || !MinutesText || !SecondsText) continue;
    const auto c = LeaderboardManager::Format(*board->timer);
    daysText->SetText(c.days);
    HoursText->SetText(c.hours);
    MinutesText->SetText(c.minutes);
    SecondsText->SetText(c.seconds);
  }
}
