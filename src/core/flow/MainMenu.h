// The home scene's menu: opens and closes the hero selection, sends a player who has not
// passed the tutorial to the tutorial scene, selects a hero by id, and pays gold for a watched
// rewarded advertisement.
#pragma once

#include "engine/assets/Actions.h"
#include "engine/assets/Fields.h"
#include "engine/assets/References.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"

#include <cstdint>
#include <string>

class MainMenu final : public eng::Component {
 public:
  static MainMenu* Instance() { return _instance; }

  void OpenCharacterSelection(bool open);
  void Tutorial();
  void SelectPlayable(int32_t id);
  // Asks for a rewarded video; ClaimReward runs once it was watched to the end.
  void ShowAds();
  void ClaimReward();

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  eng::Event<> OnRewardAdSuccess;

  std::string _tutorialScene;
  eng::ObjectRef<eng::SceneObject> _characterSelection;
  int32_t _adsGoldRewardAmount = 50;
  eng::ActionList _onRewardAdSuccess;
  // The menu's own screen: the selection draws its heroes under the UI, so the menu steps aside
  // while it is open, however it was closed.
  eng::ObjectRef<eng::SceneObject> _menuScreen;
  ENG_FIELDS(_tutorialScene, _characterSelection, _adsGoldRewardAmount, _onRewardAdSuccess, _menuScreen)

 private:
  static inline MainMenu* _instance = nullptr;
};
