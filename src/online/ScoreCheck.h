// The tournament summary's line about the posted score: the backend counts a tournament score
// only once its replay has been played through, so the line says the score is being checked,
// asks the backend every `_pollSeconds` (real time: the summary may stop game time) while it
// is, and then says that the score counts or that it was refused, with the backend's reason.
// It sits on the summary's Text; PlayfabGameController::PostTournamentScore reports the post.
#pragma once

#include "engine/assets/Fields.h"
#include "engine/core/Component.h"

#include <string>

class ScoreCheck final : public eng::Component {
 public:
  static ScoreCheck* instance() { return _instance; }

  float _pollSeconds = 2;  // seconds between asks while the check runs
  std::string _sendingText = "Sending your run to be checked...";
  std::string _checkingText = "Your score is being checked: it counts once the server has replayed your run.";
  std::string _countsText = "Your score counts: it is on the standings.";
  std::string _refusedText = "Your score was refused: ";  // followed by the reason
  ENG_FIELDS(_pollSeconds, _sendingText, _checkingText, _countsText, _refusedText)

  // The run ended and its replay is on its way.
  void Sending();
  // The backend holds the score until its check is done.
  void Posted();
  void Refused(const std::string& why);

  void Awake() override;
  void OnDestroy() override;
  void Update() override;

 private:
  void Show(const std::string& line);
  void Ask();

  bool _checking = false;
  bool _asking = false;
  float _wait = 0;
  static inline ScoreCheck* _instance = nullptr;
};
