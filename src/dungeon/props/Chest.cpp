/*
 * Moves a chest one way through its states. Interact leads to Popup, which opens at once or pauses
 * the game and waits for an answer; Open and WatchAds both lead to Claim, which starts the
 * countdowns. From there ManagedUpdate triggers the animation, and ManagedFixedUpdate spills the
 * loot and later removes the object. A refused or locked chest stays Idle and can be tried again.
 */
#include "dungeon/props/Chest.h"

#include "core/GameManager.h"
#include "dungeon/props/PickerInventory.h"
#include "engine/animation/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "fight/Character.h"
#include "online/AdsManager.h"
#include "progression/Inventory.h"
#include "progression/WeaponItem.h"
#include "ui/MessagesManager.h"
#include "ui/UIPanel.h"
#include "ui/UIManager.h"

#include <cmath>

using Bravik::FightSystem::Character;
using Bravik::UI::MessagesManager;

Character* Chest::Interacter() const { return _interacter.Get(); }

void Chest::Awake() {
  _animator = GetComponentInChildren<eng::Animator>(true);
  _openAnimationHash = eng::Animator::StringToHash(_openAnimation);
  _loot = _item.Get();
  // A chance table overrides _item even when its roll gives null, so there is no falling back to
  // the authored item.
  if (_itemChances) _loot = _itemChances->GetRandomItem();
}

void Chest::OnEnable() {
  AddUpdateable();
  AddInteractable();
}

void Chest::OnDisable() { RemoveUpdateable(); }

void Chest::OnDestroy() {
  RemoveUpdateable();
  // A destroyed chest must not stay in the registry.
  if (GameManager* manager = GameManager::Instance()) manager->RemoveInteractable(this);
}

void Chest::AddUpdateable() {
  GameManager* manager = GameManager::Instance();
  if (!manager || _registered) return;
  manager->AddUpdateable(this);
  _registered = true;
}

void Chest::RemoveUpdateable() {
  if (!_registered) return;
  _registered = false;
  if (GameManager* manager = GameManager::Instance()) manager->RemoveUpdateable(this);
}

void Chest::AddInteractable() {
  if (GameManager* manager = GameManager::Instance()) manager->AddInteractable(this);
}

void Chest::Interact(Character* interacter) {
  if (_state == state::Idle) Popup(interacter);
}

void Chest::Popup(Character* interacter) {
  _interacter = interacter;
  MessagesManager* messages = MessagesManager::Instance();
  // Nobody can be asked without the message popup: the chest opens as if confirmed.
  if ((!_ads && !_showMessage) || !messages) {
    Open();
    return;
  }
  if (GameManager* manager = GameManager::Instance()) manager->Pause(true);
  // The answer may come after the chest is gone, so the callbacks hold a Ref and do nothing when
  // it no longer resolves.
  const eng::Ref<Chest> self(this);
  auto open = [self] { if (Chest* c = self.Get()) c->Open(); };
  auto cancel = [self] { if (Chest* c = self.Get()) c->CancelPurchase(); };
  if (_ads) {
    auto ads = [self] { if (Chest* c = self.Get()) c->WatchAds(); };
    messages->DisplayPopup(_popupMessage, open, cancel, ads, nullptr);
  } else {
    messages->DisplayPopup(_popupMessage, open, cancel);
  }
}

void Chest::Resume() {
  GameManager* manager = GameManager::Instance();
  if (manager && manager->GamePaused()) manager->Pause(false);
}

void Chest::Open() {
  // The prompt paused the game; answering it resumes play.
  Resume();
  // The state is still Idle while the prompt is up, so it is checked again here; a second answer
  // after a claim cannot take another key.
  if (_state != state::Idle) return;
  const InventoryItem* key = _requiredItem.Get();
  Character* interacter = _interacter.Get();
  Inventory* inventory = interacter ? props::InventoryOf(*interacter) : nullptr;
  // Without a required item the chest opens even for a null interacter; otherwise TakeItem runs
  // only when the interacter has an inventory.
  if (!key || (inventory && inventory->TakeItem(key))) {
    Claim();
    return;
  }
  if (Bravik::UI::UIManager* ui = Bravik::UI::UIManager::Instance()) ui->NotificationText(_lockedMessage);
}

void Chest::CancelPurchase() {
  if (GameManager* manager = GameManager::Instance()) manager->Pause(false);
}

void Chest::WatchAds() {
  // Both callbacks resume play, but only the first claims, and it does so without asking for
  // _requiredItem.
  const eng::Ref<Chest> self(this);
  AdsManager::ShowRewardedAd(
      [self] {
        if (Chest* c = self.Get()) {
          c->Resume();
          if (c->_state == state::Idle) c->Claim();
        }
      },
      [self] {
        if (Chest* c = self.Get()) c->Resume();
      });
}

// Callers check for Idle first; this method does not. Both countdowns start together: with delays
// of 0.5 and 1.2 the animation starts after about 0.5 s and the loot spills 0.7 s later. Listeners
// run last and see the chest already Opening.
void Chest::Claim() {
  _state = state::Opening;
  _currentAnimationTime = _openAnimationDelay;
  _currentLootTime = _lootDelay;
  _openSound.Play(GetTransform().Position());
  OnOpened.Invoke(*this);
}

void Chest::SetOpenAnimation(bool open) {
  if (eng::Animator* animator = _animator.Get()) animator->SetBool(_openAnimationHash, open);
}

void Chest::ManagedUpdate() {
  // This countdown runs only while Opening, so a _lootDelay shorter than _openAnimationDelay ends
  // that state before the open flag is set.
  if (_state != state::Opening || _currentAnimationTime == kFinished) return;
  _currentAnimationTime -= eng::Time::DeltaTime();
  if (_currentAnimationTime > 0) return;
  _currentAnimationTime = kFinished;
  SetOpenAnimation(true);
}

void Chest::ManagedFixedUpdate() {
  const float step = eng::Time::DeltaTime();
  if (_state == state::Opening) {
    if (_currentLootTime == kFinished) return;
    _currentLootTime -= step;
    if (_currentLootTime > 0) return;
    _currentLootTime = kFinished;
    // LootReady lasts only until TakeLoot below sets Despawning in the same step.
    _state = state::LootReady;
    if (_itemSpawnEffect)
      if (GameManager* manager = GameManager::Instance()) manager->Spawn(_itemSpawnEffect.Get(), GetTransform().Position());
    TakeLoot(_interacter.Get());
  } else if (_state == state::Despawning) {
    _currentDespawnTime -= step;
    if (_currentDespawnTime <= 0) Despawn();
  }
}

void Chest::TakeLoot(Character*) {
  _state = state::Despawning;
  _currentDespawnTime = _despawnDelay;
  SetOpenAnimation(false);
  if (!_loot) return;
  const eng::Vec3 r = eng::Random::InsideUnitSphere();
  // _spawnItemForce.x scales both horizontal axes and the random y is dropped: (3, 5) with r =
  // (0.5, 0.4, -0.2) launches at (1.5, 5, -0.6).
  const eng::Vec3 force(r.x * _spawnItemForce.x, std::fabs(_spawnItemForce.y), r.z * _spawnItemForce.x);
  _loot->Drop(GetTransform().Position(), force);
}

void Chest::Despawn() {
  // The countdown stays at or below zero, so a later step can call this again before the object is
  // gone; without the check the effect would spawn twice.
  if (Owner().DestroyQueued()) return;
  if (_chestDespawnEffect)
    if (GameManager* manager = GameManager::Instance())
      manager->Spawn(_chestDespawnEffect.Get(), GetTransform().Position());
  eng::Destroy(Owner());
}
