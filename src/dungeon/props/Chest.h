// A chest the hero opens: asks first (optionally offering an advert instead, optionally behind
// a key item that opening uses up), then plays its open animation after _openAnimationDelay,
// spills its loot after _lootDelay and goes away _despawnDelay later. The loot is authored or
// rolled from _itemChances when the chest is created (a roll may give nothing: the chest still
// opens). Registered as interactable by its object's transform and driven by the managed loop.
#pragma once

#include "audio/records/AudioData.h"
#include "core/IInteractable.h"
#include "core/IUpdateable.h"
#include "core/RandomChanceItemClass.h"
#include "engine/assets/Fields.h"
#include "engine/assets/References.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "progression/InventoryItem.h"

#include <cstdint>
#include <string>

namespace eng {
class Animator;
}

class Chest final : public eng::Component, public IUpdateable, public IInteractable {
 public:
  using Character = Bravik::FightSystem::Character;
  enum class state : int32_t { Idle = 0, Opening = 1, LootReady = 2, Despawning = 3 };
  static constexpr float kFinished = -1000;  // a countdown that has run out

  // Raised as any chest starts to open (its key, if any, already taken).
  static inline eng::Event<Chest&> OnOpened;

  state State() const { return _state; }
  // The loot (authored or rolled); null for an empty chest.
  const InventoryItem* Item() const { return _loot; }
  Character* Interacter() const;

  void Popup(Character* interacter);
  // Confirmed: takes the key item if one is required (or shows _lockedMessage without it), then
  // claims.
  void Open();
  void CancelPurchase();
  void WatchAds();
  void Claim();
  void TakeLoot(Character* interacter);
  void Despawn();

  // --- interaction
  void Interact(Character* interacter) override;
  void AddInteractable() override;
  void RemoveInteractable() override {}  // stays registered while disabled
  void DisplayInfo(Character*) override {}
  eng::SceneObject* GetGameObject() override { return &Owner(); }

  // --- managed loop
  void AddUpdateable() override;
  void ManagedUpdate() override;
  void RemoveUpdateable() override;
  void ManagedFixedUpdate() override;
  void ManagedLateUpdate() override {}

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  float _openAnimationDelay = 0;  // seconds from the claim to the open animation
  float _lootDelay = 0;           // seconds from the claim to the spill
  float _despawnDelay = 1;        // seconds from the spill to the removal
  eng::AssetRef<Bravik::Tools::RandomChanceItemClass> _itemChances;
  eng::AssetRef<InventoryItem> _item;
  eng::Vec2 _spawnItemForce{0};  // x: horizontal launch strength, y: vertical
  eng::AssetRef<InventoryItem> _requiredItem;
  bool _ads = true;
  std::string _openAnimation = "Open";  // animator bool
  std::string _lockedMessage;
  eng::TemplateRef _itemSpawnEffect;
  eng::TemplateRef _chestDespawnEffect;
  AudioData _openSound;
  bool _showMessage = true;
  std::string _popupMessage;
  ENG_RANGES({"_openAnimationDelay", eng::AtLeast(0)}, {"_lootDelay", eng::AtLeast(0)}, {"_despawnDelay", eng::AtLeast(0)})
  ENG_FIELDS(_openAnimationDelay, _lootDelay, _despawnDelay, _itemChances, _item, _spawnItemForce, _requiredItem,
             _ads, _openAnimation, _lockedMessage, _itemSpawnEffect, _chestDespawnEffect, _openSound, _showMessage,
             _popupMessage)

 private:
  void SetOpenAnimation(bool open);
  void Resume();

  state _state = state::Idle;
  float _currentAnimationTime = kFinished;
  float _currentLootTime = kFinished;
  float _currentDespawnTime = kFinished;
  const InventoryItem* _loot = nullptr;
  eng::Ref<eng::Animator> _animator;
  int32_t _openAnimationHash = 0;
  eng::Ref<Character> _interacter;
  bool _registered = false;
};
