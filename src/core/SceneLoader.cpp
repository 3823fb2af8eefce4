#include "core/SceneLoader.h"

#include "core/GameManager.h"
#include "core/Seams.h"
#include "engine/core/Engine.h"
#include "engine/storage/KeyValueStore.h"

void SceneLoader::OnTriggerEnter(eng::Collider&) {
  if (!_confirmation) {
    if (MenuPanel) MenuPanel->SetActive(true);
    return;
  }
  // The confirmation popup (confirm: LoadScene, cancel: Cancel) belongs to the UI manager's
  // message popup; until it joins, the game pauses and shows the menu panel.
  if (GameManager* gm = GameManager::Instance()) gm->Pause(true);
  if (MenuPanel) MenuPanel->SetActive(true);
}

void SceneLoader::LoadScene() { eng::Engine::Instance().LoadScene(_sceneName); }

void SceneLoader::Cancel() {
  if (GameManager* gm = GameManager::Instance()) gm->Pause(false);
}

void SceneLoader::PlayGame() {
  auto& store = eng::KeyValueStore::Instance();
  store.SetFloat("kelto", store.GetFloat("kelto", 0) + 1);
  if (RunMode* mode = RunMode::Required()) mode->SetTournamentRun(false);
  LoadScene();
}

void SceneLoader::PlayTournament() {
  if (RunMode* mode = RunMode::Required()) mode->SetTournamentRun(true);
  LoadScene();
}
