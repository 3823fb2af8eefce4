#include "ui/PlayerDataUI.h"

#include "core/GameManager.h"
#include "progression/PlayerStats.h"

#include <string>

namespace Bravik::UI {

void PlayerDataUI::Refresh() {
  const PlayerStats* player = GameManager::PlayerData();
  if (_gold) _gold->SetText(std::to_string(player ? player->Gold() : 0));
}

void PlayerDataUI::RefreshGold(int32_t) { Refresh(); }

void PlayerDataUI::OnEnable() {
  Refresh();
  if ((_subscribed = GameManager::PlayerData())) _subscribed->OnAddGold.Subscribe(this, &PlayerDataUI::RefreshGold);
}

void PlayerDataUI::OnDisable() {
  // A replaced player data no longer holds the handler.
  if (_subscribed && _subscribed == GameManager::PlayerData())
    _subscribed->OnAddGold.Unsubscribe(this, &PlayerDataUI::RefreshGold);
  _subscribed = nullptr;
}

void PlayerDataUI::Start() { StartRoutine(RefreshNextFrame()); }

eng::Routine PlayerDataUI::RefreshNextFrame() {
  co_await eng::NextFrame{};
  // The play scene's game manager may have rebuilt the player data after this widget was enabled.
  if (_subscribed != GameManager::PlayerData()) {
    OnDisable();
    OnEnable();
  }
  Refresh();
}

}  // namespace Bravik::UI
