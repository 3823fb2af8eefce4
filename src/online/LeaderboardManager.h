// The tournament's standings screen: the first 50 entries of the selected tournament's
// statistic, the player's own rank and score, and a countdown to the statistic's next reset
// that keeps running while the game is paused. The last one created that still lives is
// instance(): a menu copy destroyed beside the surviving online menu hands it back.
#pragma once

#include "engine/assets/Fields.h"
#include "engine/assets/References.h"
#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/ui/Text.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class LeaderboardManager final : public eng::Component {
 public:
  static LeaderboardManager* instance() { return _live.empty() ? nullptr : _live.back(); }

  eng::ObjectRef<eng::SceneObject> tutorailPanel;
  eng::ObjectRef<eng::SceneObject> Loading;
  eng::ObjectRef<eng::Transform> leaderboardContainer;
  eng::TemplateRef leaderboardScoreUI;  // a row with a LeaderboardPlayerContainer at its root
  eng::ObjectRef<eng::Text> URankTxt;
  eng::ObjectRef<eng::Text> UScoreTxt;
  eng::ObjectRef<eng::Text> daysText;
  eng::ObjectRef<eng::Text> HoursText;
  eng::ObjectRef<eng::Text> MinutesText;
  eng::ObjectRef<eng::Text> SecondsText;
  bool isTimerActive = false;
  std::string walletAppUrl;  // "" = the online configuration's store page of the wallet app
  ENG_FIELDS(tutorailPanel, Loading, leaderboardContainer, leaderboardScoreUI, URankTxt, UScoreTxt, daysText, HoursText,
             MinutesText, SecondsText, isTimerActive, walletAppUrl)

  // Seconds to the next reset, as last computed (none before the first own-entry reply, for a
  // player not on the board, or when the statistic never resets).
  std::optional<int64_t> timer;

  void GetPlayer();
  void GetTopPlayers();
  void GetPlayerLeaderboardData();
  void EnrollTournament();
  void StartTimer(bool value) { isTimerActive = value; }
  void OpenURL();
  void Close() {}

  // "dd :" "hh :" "mm :" and "ss" of a span in seconds (negative spans show as 0).
  struct Countdown {
    std::string days, hours, minutes, seconds;
  };
  static Countdown Format(int64_t seconds);

  void Awake() override { _live.push_back(this); }
  void OnDestroy() override;

 private:
  // The countdown to that statistic's reset, shown at once and then every second of real time.
  void StartCountdown(const std::string& statistic, int64_t nextResetUnixMs);
  // No countdown: the texts show dashes until a reply gives the reset.
  void StopCountdown();
  eng::Routine Tick(int64_t nextResetUnixMs);
  void ShowRemaining(int64_t nextResetUnixMs);
  void ShowCountdown();
  static inline std::vector<LeaderboardManager*> _live;
  uint64_t _tick = 0;
  std::string _countdownStatistic;  // whose reset the countdown shows
};
