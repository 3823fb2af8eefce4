#include "dungeon/TimedExit.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

namespace LevelGeneration {

void TimedExit::Start() { Owner().SetActive(false); }

void TimedExit::StartCountdown() { Owner().SetActive(true); }

void TimedExit::Update() {
  if (_quit) return;
  lifetime -= eng::Time::UnscaledDeltaTime();
  if (lifetime < 0) QuitGame();
}

void TimedExit::QuitGame() {
  // One load per countdown: the scene switch happens at the end of the frame.
  _quit = true;
  eng::Engine::Instance().LoadScene(_nextScene);
}

}  // namespace LevelGeneration
