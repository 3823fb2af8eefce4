/*
 * Loads a named scene from a trigger or a play button. With confirmation on, the trigger asks
 * through ConfirmPrompt and pauses the game until an answer arrives; both answers unpause it
 * through Cancel.
 */
#include "core/SceneLoader.h"

#include "core/GameManager.h"
#include "core/Seams.h"
#include "engine/core/Engine.h"
#include "engine/core/Ref.h"
#include "engine/storage/KeyValueStore.h"

void SceneLoader::OnTriggerEnter(eng::Collider&) {
  if (!_confirmation) {
    if (MenuPanel) MenuPanel->SetActive(true);
    return;
  }
  // The callbacks may run after this component is gone, so they hold a Ref and check it instead of
  // capturing this.
  const eng::Ref<SceneLoader> self(this);
  // The next scene starts unpaused.
  auto confirm = [self] {
    if (SceneLoader* loader = self.Get()) {
      loader->Cancel();
      loader->LoadScene();
    }
  };
  auto cancel = [self] {
    if (SceneLoader* loader = self.Get()) loader->Cancel();
  };
  ConfirmPrompt* prompt = ConfirmPrompt::Required();
  if (!prompt || !prompt->Ask(_confirmationMessage, confirm, cancel)) {
    LoadScene();  // nobody to ask: as if confirmed, never paused with no way out
    return;
  }
  if (GameManager* gm = GameManager::Instance()) gm->Pause(true);
}

void SceneLoader::LoadScene() { eng::Engine::Instance().LoadScene(_sceneName); }

void SceneLoader::Cancel() {
  if (GameManager* gm = GameManager::Instance()) gm->Pause(false);
}

void SceneLoader::PlayGame() {
  auto& store = eng::KeyValueStore::Instance();
  // A missing entry reads as 0, so the first play stores 1.
  store.SetFloat("kelto", store.GetFloat("kelto", 0) + 1);
  if (RunMode* mode = RunMode::Required()) mode->SetTournamentRun(false);
  LoadScene();
}

void SceneLoader::PlayTournament() {
  if (RunMode* mode = RunMode::Required()) mode->StartTournamentRun(_sceneName);
}
