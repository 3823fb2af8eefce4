// The tournament run's clock: a tournament run lasts `timeIsRemaining` seconds (scaled game
// time) and ends only by it: the hero is removed, the summary opens with the score, and the
// score is posted to the weekly leaderboard with the run's replay (TournamentRecorder), which
// the backend checks before the score counts. In a normal run the clock stays hidden.
#pragma once

#include "engine/assets/Fields.h"
#include "engine/assets/References.h"
#include "engine/core/Component.h"
#include "engine/ui/Text.h"
#include "ui/UIPanel.h"
#include "ui/gameover/SummaryPanel.h"

#include <string>

class Time_Manager final : public eng::Component {
 public:
  float timeIsRemaining = 120;
  bool timerIsRunning = false;
  eng::ObjectRef<eng::Text> timeText;
  eng::ObjectRef<eng::SceneObject> TimerPanel;
  eng::ObjectRef<eng::SceneObject> Pausbutton;
  eng::ObjectRef<eng::SceneObject> Lives;
  eng::ObjectRef<SummaryPanel> ScorePanel;
  ENG_FIELDS(timeIsRemaining, timerIsRunning, timeText, TimerPanel, Pausbutton, Lives, ScorePanel)

  void Time_Start() { timerIsRunning = true; }
  // "mm:ss" of t = remaining + 1 seconds (120 s left shows 02:00; the last second 00:01).
  static std::string Format(float remaining);

  void Start() override;
  void Update() override;

 private:
  void TimeUp();
};
