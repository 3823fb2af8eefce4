/*
 * Shows up to three item cards while pickables keep reporting the hero nearby. Start makes the
 * cards from the game setup's templates and subscribes to the popup event. Each event fills the
 * cards and restarts a short countdown, which Update runs down before hiding everything. A card
 * that could not be made stays null and is skipped wherever it is used.
 */
#include "ui/screens/PickablePopupUI.h"

#include "core/GameManager.h"
#include "dungeon/props/PickableItem.h"
#include "engine/assets/Template.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "progression/EquipmentItem.h"
#include "progression/Inventory.h"
#include "ui/UIManager.h"
#include "ui/screens/PickableUI.h"

namespace Bravik::UI {

namespace {

// A copy of `t` under `parent` at its local origin, closed; null when either is missing or the
// copy has no card.
template <class Card>
Card* MakeCard(const eng::Template* t, eng::Transform* parent) {
  if (!t || !parent) return nullptr;
  eng::SceneObject& copy = eng::Instantiate(*t, parent);
  copy.GetTransform().SetLocalPosition({0, 0, 0});
  Card* card = copy.GetComponent<Card>();
  // A new card counts as open from the start, so this Close really deactivates it.
  if (card) card->Close();
  return card;
}

}  // namespace

// The ref holds a plain component; the cast is valid because only Start assigns it, from
// MakeCard<PickableUI>.
PickableUI* PickablePopupUI::PopupCard() const { return static_cast<PickableUI*>(_pickableUi.Get()); }
EquipmentInfoUI* PickablePopupUI::EquippedCard() const { return static_cast<EquipmentInfoUI*>(_equippedComparerUi.Get()); }
EquipmentInfoUI* PickablePopupUI::PickableCard() const { return static_cast<EquipmentInfoUI*>(_pickableComparerUi.Get()); }

void PickablePopupUI::Start() {
  const GameManager* game = GameManager::Instance();
  const GameSetup* setup = game ? game->Setup() : nullptr;
  const UIManager* hud = GetComponent<UIManager>();
  if (setup && hud && hud->_worldCanvas)
    _pickableUi = MakeCard<PickableUI>(setup->PickableSetting()._pickableUI.Get(), &hud->_worldCanvas->GetTransform());
  if (setup) {
    const eng::Template* comparer = setup->UiSettings()._pickableComparerUi.Get();
    if (_equippedComparedContainer)
      _equippedComparerUi = MakeCard<EquipmentInfoUI>(comparer, &_equippedComparedContainer->GetTransform());
    if (_pickableComparedContainer)
      _pickableComparerUi = MakeCard<EquipmentInfoUI>(comparer, &_pickableComparedContainer->GetTransform());
  }
  HideAll();
  PickableItem::OnPickablePopup.Subscribe(this, &PickablePopupUI::PickablePopup);
  _hooked = true;
}

void PickablePopupUI::OnDestroy() {
  if (_hooked) PickableItem::OnPickablePopup.UnsubscribeAll(this);
  _hooked = false;
}

void PickablePopupUI::HideAll() {
  if (PickableUI* card = PopupCard()) card->Close();
  if (EquipmentInfoUI* card = EquippedCard()) card->Close();
  if (EquipmentInfoUI* card = PickableCard()) card->Close();
  if (_equippedComparedContainer) _equippedComparedContainer->SetActive(false);
  if (_pickableComparedContainer) _pickableComparedContainer->SetActive(false);
}

void PickablePopupUI::PickablePopup(FightSystem::Character* character, PickableItem* pickable) {
  if (!pickable || !pickable->Item()) return;
  _showingPickableUi = true;
  // Each call restarts the full fade, so the cards stay up as long as calls come less than
  // _pickableFade seconds apart.
  _currentPickableFade = _pickableFade;
  if (PickableUI* card = PopupCard()) card->DisplayInfo(*pickable);
  const InventoryItem* item = pickable->Item();
  if (item->Type() != InventoryItem::type::Weapon && item->Type() != InventoryItem::type::Armor) return;
  // Null when there is no character or nothing is worn in that slot; the worn card and its
  // container are then hidden and only the found item is shown.
  const EquipmentItem* worn = character ? character->Inventory().GetEquipmentInSlot(item) : nullptr;
  if (EquipmentInfoUI* card = EquippedCard()) {
    if (worn)
      card->DisplayInfo(worn);
    else
      card->Close();
  }
  if (_equippedComparedContainer) _equippedComparedContainer->SetActive(worn != nullptr);
  if (EquipmentInfoUI* card = PickableCard()) card->DisplayInfo(*pickable);
  if (_pickableComparedContainer) _pickableComparedContainer->SetActive(true);
}

void PickablePopupUI::Update() {
  if (!_showingPickableUi) {
    // Runs on every idle frame; cards that are already closed return early from Close.
    HideAll();
    return;
  }
  _currentPickableFade -= eng::Time::DeltaTime();
  // With a 0.25 s fade and 0.1 s frames the count goes 0.15, 0.05, -0.05: the third update clears
  // the flag and the fourth hides the cards.
  if (_currentPickableFade <= 0) _showingPickableUi = false;
}

}  // namespace Bravik::UI
