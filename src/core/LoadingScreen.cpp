/*
 * Switches three groups of objects between loading, success and failure, and runs the timed
 * routine that loads the next scene. Start, Sucess and, with _proceedOffline set, Fail all begin
 * the same wait afresh, so the latest of them decides when the scene opens.
 */
#include "core/LoadingScreen.h"

#include "engine/core/Engine.h"
#include "engine/core/Time.h"

namespace {
constexpr float kWaitSeconds = 1;

void ShowOnly(const std::vector<eng::ObjectRef<eng::SceneObject>>& objects, bool show) {
  for (const auto& o : objects)
    if (o) o->SetActive(show);
}
}  // namespace

void LoadingScreen::Start() {
  EnableMode(loadingMode::Loading);
  StartNextScreen();
}

void LoadingScreen::Update() {
  // Not clamped here: 0.25 seconds in gives 0.25, and a frame past the wait gives slightly more
  // than 1.
  if (_progressBar) _progressBar->SetFillAmount(static_cast<float>((eng::Time::Elapsed() - _waitStart) / kWaitSeconds));
}

void LoadingScreen::EnableMode(loadingMode mode) {
  ShowOnly(_connectionFailed, mode == loadingMode::Fail);
  ShowOnly(_loading, mode == loadingMode::Loading);
  ShowOnly(_success, mode == loadingMode::Success);
}

void LoadingScreen::Sucess() { StartNextScreen(); }

void LoadingScreen::Fail() {
  EnableMode(loadingMode::Fail);
  if (_proceedOffline) StartNextScreen();
}

void LoadingScreen::Loading() { EnableMode(loadingMode::Loading); }

void LoadingScreen::StartNextScreen() {
  // Started again, the wait begins anew rather than running twice.
  StopRoutine(_routine);
  _waitStart = eng::Time::Elapsed();
  _routine = StartRoutine(NextScreen());
}

eng::Routine LoadingScreen::NextScreen() {
  co_await eng::WaitForSeconds(kWaitSeconds);
  eng::Engine::Instance().LoadScene(_nextScene);
}
