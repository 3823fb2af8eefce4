/*
 * Runs a statue's sale from the draw of its boon to the grant. Start picks the upgrade, Interact
 * pauses the game and shows the offer, and the player's answer comes back through ConfirmPurchase,
 * CancelPurchase or WatchAds. Gold and adverts both end in Claim, where _purchased lets the boon
 * through once at most. The buyer is kept in _interacter between the popup and the grant.
 */
#include "progression/run/StatueShop.h"

#include "core/GameManager.h"
#include "core/Seams.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "fight/Character.h"
#include "ui/MessagesManager.h"
#include "ui/UIManager.h"
#include "ui/UIPanel.h"

using Bravik::UI::MessagesManager;
using Bravik::UI::UIManager;

void StatueShop::Awake() {
  _collider = GetComponent<eng::Collider>();
  ShowIndicators(true);
}

void StatueShop::OnEnable() { AddInteractable(); }
void StatueShop::OnDisable() { RemoveInteractable(); }

void StatueShop::AddInteractable() {
  GameManager* manager = GameManager::Instance();
  // The flag keeps adding and removing paired: a repeated call adds nothing, and without a manager
  // it stays false, so a later call can still register.
  if (_registered || !manager) return;
  manager->AddInteractable(this);
  _registered = true;
}

void StatueShop::RemoveInteractable() {
  if (!_registered) return;
  if (GameManager* manager = GameManager::Instance()) manager->RemoveInteractable(this);
  _registered = false;
}

void StatueShop::Start() {
  const int32_t count = _database ? _database->ItemsAmount() : 0;
  // Without offers _upgrade stays null, and Interact then returns before it pauses the game.
  if (count <= 0) return;
  const auto* item = _database->GetUpgradeItem(eng::Random::Range(0, count));
  _upgrade = item ? item->_upgrade.Get() : nullptr;
}

std::string StatueShop::OfferText() const {
  return _upgrade ? _upgrade->Description() + "\n$" + std::to_string(_upgrade->Price()) : std::string();
}

void StatueShop::Interact(Character* interacter) {
  if (_purchased || !_upgrade) return;
  _interacter = interacter;
  if (GameManager* manager = GameManager::Instance()) manager->Pause(true);
  MessagesManager* messages = MessagesManager::Instance();
  if (!messages) {
    eng::Log::Warning("StatueShop: there is no message popup to offer the boon");
    // The game is already paused here, so this goes through the cancel path to resume it.
    CancelPurchase();
    return;
  }
  auto confirm = [this] { ConfirmPurchase(); };
  auto cancel = [this] { CancelPurchase(); };
  if (_ads) {
    // The settings carry no advertisement icon yet: the button keeps its own picture.
    messages->DisplayPopup(OfferText(), confirm, cancel, [this] { WatchAds(); }, nullptr);
  } else {
    messages->DisplayPopup(OfferText(), confirm, cancel);
  }
}

void StatueShop::ConfirmPurchase() {
  if (GameManager* manager = GameManager::Instance()) manager->Pause(false);
  PlayerStats* player = GameManager::PlayerData();
  // Buy stands last in the condition, so it is reached only with both a player and an offer.
  if (player && _upgrade && player->Buy(_upgrade->Price())) {
    Claim();
    return;
  }
  UIManager::ShowNotEnoughGoldNotification();
}

void StatueShop::CancelPurchase() {
  if (GameManager* manager = GameManager::Instance()) manager->Pause(false);
}

void StatueShop::WatchAds() {
  RewardedAds* ads = RewardedAds::Required();
  if (!ads) return;
  // The reward callback can outlive the statue, so it holds a Ref and claims only if that still
  // resolves.
  eng::Ref<StatueShop> self(this);
  ads->ShowRewarded([self] {
    if (StatueShop* shop = self.Get()) shop->Claim();
  });
}

void StatueShop::Claim() {
  if (_purchased) return;
  // Set before the boon and the event run, so a Claim reached again from either returns at once.
  _purchased = true;
  if (Character* interacter = _interacter.Get(); interacter && _upgrade) _upgrade->ApplyUpgrade(*interacter);
  OnBoonTaken.Invoke(*this);
  _purchaseAudio.Play(GetTransform().Position());
  if (eng::Collider* collider = _collider.Get()) collider->SetEnabled(false);
  ShowIndicators(false);
}

void StatueShop::ShowIndicators(bool on) {
  for (auto& indicator : _availableIndicators)
    if (indicator) indicator->SetActive(on);
}
