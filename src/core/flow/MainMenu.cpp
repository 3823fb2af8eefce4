/*
 * Switches the home scene between the menu screen and the hero selection, and carries out the
 * menu's requests. Update derives the menu screen's state from the selection's, so both are not
 * left showing together. A watched advertisement comes back through a callback into ClaimReward.
 */
#include "core/flow/MainMenu.h"

#include "core/GameManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/Time.h"
#include "online/AdsManager.h"
#include "progression/SaveManager.h"

void MainMenu::Awake() { _instance = this; }

void MainMenu::OnDestroy() {
  // A newer menu may already hold the instance, so only the current holder clears it.
  if (_instance == this) _instance = nullptr;
}

void MainMenu::Start() {
  eng::Time::SetTimeScale(1);
  OpenCharacterSelection(false);
}

void MainMenu::OpenCharacterSelection(bool open) {
  if (_characterSelection) _characterSelection->SetActive(open);
  Update();
}

void MainMenu::Update() {
  if (!_menuScreen) return;
  const bool selecting = _characterSelection && _characterSelection->ActiveSelf();
  if (_menuScreen->ActiveSelf() == selecting) _menuScreen->SetActive(!selecting);
}

void MainMenu::Tutorial() {
  SaveManager* save = SaveManager::Instance();
  bool passed = false;
  if (save) {
    SaveableBool& tutorial = save->PlayerSettingsData().TutorialPassed();
    // A value that was not stored counts as not passed, as does a missing save manager.
    passed = save->DataExist(tutorial) && tutorial.Value;
  }
  if (passed) return;
  eng::Engine::Instance().LoadScene(_tutorialScene);
}

void MainMenu::SelectPlayable(int32_t id) {
  if (PlayerStats* player = GameManager::PlayerData()) player->SelectCharacter(id);
}

void MainMenu::ShowAds() {
  // The video may end after this menu is gone (a scene load in between).
  eng::Ref<MainMenu> self(this);
  AdsManager::ShowRewardedAd(
      [self] {
        if (MainMenu* menu = self.Get()) menu->ClaimReward();
      },
      [] { eng::Log::Info("MainMenu: the rewarded video did not finish; no gold"); });
}

void MainMenu::ClaimReward() {
  // Without player data no gold is paid, but both success notifications still run.
  if (PlayerStats* player = GameManager::PlayerData()) player->AddGold(_adsGoldRewardAmount);
  if (OnRewardAdSuccess.HasSubscribers()) OnRewardAdSuccess.Invoke();
  _onRewardAdSuccess.Invoke();
}
