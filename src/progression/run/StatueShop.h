// A statue in the dungeon that offers one random boon of the run for gold (or for a rewarded
// advertisement). One offer per scene, drawn at start; once granted the statue is spent: no
// collider, no indicators, further interactions do nothing.
#pragma once

#include "audio/records/AudioData.h"
#include "core/IInteractable.h"
#include "engine/assets/Fields.h"
#include "engine/assets/References.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "progression/run/StatueUpgradesDatabase.h"

#include <vector>

namespace eng {
class Collider;
}

class StatueShop final : public eng::Component, public IInteractable {
 public:
  using Character = Bravik::FightSystem::Character;

  // Raised as any statue's boon is given (bought or paid by an advert).
  static inline eng::Event<StatueShop&> OnBoonTaken;

  void Interact(Character* interacter) override;
  void AddInteractable() override;
  void RemoveInteractable() override;
  void DisplayInfo(Character*) override {}
  eng::SceneObject* GetGameObject() override { return &Owner(); }

  void ConfirmPurchase();
  void CancelPurchase();
  void WatchAds();
  void Claim();

  const StatueUpgrade* Upgrade() const { return _upgrade; }
  bool Purchased() const { return _purchased; }
  // The popup text: the description, a line break, "$" and the price.
  std::string OfferText() const;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;

  eng::AssetRef<StatueUpgradesDatabase> _database;
  AudioData _purchaseAudio;
  bool _ads = true;
  std::vector<eng::ObjectRef<eng::SceneObject>> _availableIndicators;
  ENG_FIELDS(_database, _purchaseAudio, _ads, _availableIndicators)

 private:
  void ShowIndicators(bool on);

  const StatueUpgrade* _upgrade = nullptr;
  eng::Ref<Character> _interacter;
  bool _purchased = false;
  eng::Ref<eng::Collider> _collider;
  bool _registered = false;
};
