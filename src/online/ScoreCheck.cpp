/*
 * Keeps the score line current by polling: Posted starts the wait, Update counts it down and calls
 * Ask, and the reply either ends the check or leaves it running. `_checking` means a verdict is
 * awaited; `_asking` means a request is out, which holds back the next one.
 */
#include "online/ScoreCheck.h"

#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Text.h"
#include "online/PlayfabGameController.h"

void ScoreCheck::Awake() { _instance = this; }

void ScoreCheck::OnDestroy() {
  // A newer line may have registered itself already, and its entry must stay.
  if (_instance == this) _instance = nullptr;
}

void ScoreCheck::Show(const std::string& line) {
  if (eng::Text* text = Owner().GetComponent<eng::Text>()) text->SetText(line);
}

void ScoreCheck::Sending() { Show(_sendingText); }

void ScoreCheck::Posted() {
  Show(_checkingText);
  _checking = true;
  _wait = _pollSeconds;
}

void ScoreCheck::Refused(const std::string& why) {
  _checking = false;
  Show(_refusedText + why);
}

void ScoreCheck::Update() {
  if (!_checking || _asking) return;
  _wait -= eng::Time::UnscaledDeltaTime();
  if (_wait > 0) return;
  _wait = _pollSeconds;
  Ask();
}

void ScoreCheck::Ask() {
  PlayfabGameController* controller = PlayfabGameController::Instance();
  // `_asking` is still false here, so the next turn tries again.
  if (!controller) return;
  _asking = true;
  // The reply can arrive after this component is destroyed, so the handlers go through the
  // reference.
  const eng::Ref<ScoreCheck> self(this);
  controller->CheckTournamentScore(
      [self](const ResponseData& reply) {
        ScoreCheck* line = self.Get();
        if (!line) return;
        line->_asking = false;
        if (!reply.success) {
          line->Refused(reply.data);
        } else if (reply.data == "counted") {
          line->_checking = false;
          line->Show(line->_countsText);
        }
      },
      [self](const eng::backend::BackendError&) {
        // Asked again at the next turn: a lost answer is no verdict.
        if (ScoreCheck* line = self.Get()) line->_asking = false;
      });
}
