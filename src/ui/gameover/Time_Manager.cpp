/*
 * Counts a tournament run down and ends it when the time runs out. Start switches the clock on
 * only for a tournament run, Update lowers it by the frame time and redraws it, and at zero TimeUp
 * removes the hero, mutes the sound, opens the summary and posts the score. TimeUp clears
 * timerIsRunning, which keeps later updates from repeating the ending.
 */
#include "ui/gameover/Time_Manager.h"

#include "core/GameManager.h"
#include "engine/audio/Audio.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/storage/KeyValueStore.h"
#include "fight/Character.h"
#include "online/LeaderboardManager.h"
#include "online/ManagerScripts.h"
#include "online/PlayfabGameController.h"
#include "online/ScoreCheck.h"
#include "online/TournamentRecorder.h"

#include <cmath>
#include <cstdio>

std::string Time_Manager::Format(float remaining) {
  // The added second makes the text round up: 59.5 s left gives t = 60.5 and shows 01:00, so 00:00
  // never appears while time is left.
  const float t = remaining + 1;
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d", static_cast<int>(std::floor(t / 60)), static_cast<int>(std::floor(std::fmod(t, 60.0f))));
  return text;
}

void Time_Manager::Start() {
  const bool tournament = ManagerScripts::TournamentRun();
  if (TimerPanel) TimerPanel->SetActive(tournament);
  if (Pausbutton) Pausbutton->SetActive(!tournament);
  if (Lives) Lives->SetActive(!tournament);
  timerIsRunning = tournament;
}

void Time_Manager::Update() {
  if (!timerIsRunning) return;
  if (timeIsRemaining > 0) {
    timeIsRemaining -= eng::Time::DeltaTime();
    if (timeIsRemaining > 0) {
      if (timeText) timeText->SetText(Format(timeIsRemaining));
      return;
    }
  }
  TimeUp();
}

void Time_Manager::TimeUp() {
  timeIsRemaining = 0;
  timerIsRunning = false;
  if (GameManager* gm = GameManager::Instance(); gm && gm->Player()) {
    gm->Player()->Owner().SetActive(false);
    gm->Player()->Kill();
  }
  eng::Audio::Instance().SetListenerVolume(0);
  // Must come before the read below, because opening the panel refreshes it and that stores the
  // score under "Score".
  if (ScorePanel) ScorePanel->Open();
  // The score goes with the run's replay, finished once this last frame of the run is over.
  const int32_t score = eng::KeyValueStore::Instance().GetInt("Score", 0);
  // Holds the score by value, since the recorder may call it after TimeUp has returned.
  auto post = [score](std::string replay) {
    if (PlayfabGameController* c = PlayfabGameController::Instance()) c->PostTournamentScore(score, replay);
    if (LeaderboardManager* board = LeaderboardManager::instance()) board->GetTopPlayers();
  };
  if (ScoreCheck* line = ScoreCheck::instance()) line->Sending();
  if (TournamentRecorder* recorder = TournamentRecorder::Current()) recorder->End(post);
  else post({});
}
