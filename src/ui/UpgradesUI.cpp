/*
 * Builds the upgrade rows from templates once, then handles purchases for them. A slot's button
 * leads to PurchaseUpgrade, which lets PlayerStats decide, raises the matching events and returns
 * the result, on which the slot redraws itself. The game's database must be in place at the first
 * Setup, because later calls return at once.
 */
#include "ui/UpgradesUI.h"

#include "audio/records/AudioData.h"
#include "core/GameManager.h"
#include "engine/assets/Template.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/RectTransform.h"
#include "progression/PlayerStats.h"
#include "ui/UIManager.h"
#include "ui/UIPanel.h"
#include "ui/UpgradeUISlot.h"

namespace Bravik::UI {

void UpgradesUI::Setup() {
  if (_setup) return;
  _setup = true;
  _instance = this;
  _uiPanel = GetComponent<UIPanel>();
  const GameManager* game = GameManager::Instance();
  const GameDatabase* database = game ? game->Database() : nullptr;
  const eng::Template* row = _slotTemplate.Get();
  if (!database || !row) return;
  eng::Transform* parent = _slotParent ? &_slotParent->GetTransform() : &GetTransform();
  const int32_t count = static_cast<int32_t>(database->Upgrades().size());
  for (int32_t id = 0; id < count; ++id) {
    eng::SceneObject& copy = eng::Instantiate(*row, parent);
    // With a step of (0, -100), row 2 is moved by (0, -200) from its template's place, and the
    // separator after it by (0, -250).
    const eng::Vec2 offset = _rowStep * static_cast<float>(id);
    if (auto* rect = copy.GetComponent<eng::RectTransform>()) rect->SetAnchoredPosition(rect->AnchoredPosition() + offset);
    if (auto* slot = copy.GetComponent<UpgradeUISlot>()) {
      slot->Setup(id, *this);
      _slots.emplace_back(slot);
    }
    if (id + 1 < count)
      if (const eng::Template* separator = _separator.Get()) {
        eng::SceneObject& line = eng::Instantiate(*separator, parent);
        // Half-way to the next row.
        if (auto* rect = line.GetComponent<eng::RectTransform>())
          rect->SetAnchoredPosition(rect->AnchoredPosition() + offset + _rowStep * 0.5f);
      }
  }
}

void UpgradesUI::OnDestroy() {
  // Another instance may have taken over the pointer in its own Setup; that one must stay
  // registered.
  if (_instance == this) _instance = nullptr;
}

bool UpgradesUI::PurchaseUpgrade(int32_t id) {
  PlayerStats* player = GameManager::PlayerData();
  // Missing player data takes the same path as a refusal, notice included.
  if (!player || !player->BuyUpgrade(id)) {
    UIManager::ShowNotEnoughGoldNotification();
    _onCannotPurchase.Invoke();
    OnCannotPurchase.Invoke();
    return false;
  }
  _onPurchase.Invoke();
  // Listeners run before the slot redraws, since the slot waits for the return value.
  OnPurchaseUpgrade.Invoke(id);
  if (const AudioDataAsset* sound = _purchaseAudio.Get()) sound->AudioData().Play();
  return true;
}

void UpgradesUI::Open(bool open) {
  if (UIPanel* panel = _uiPanel.Get()) {
    if (open)
      panel->TryOpen();
    else
      panel->TryClose();
  }
  // Follows the request itself, so the controls are switched even when this object has no panel.
  if (GameManager* game = GameManager::Instance())
    if (eng::Component* controller = game->PlayerControl()) controller->SetEnabled(!open);
}

}  // namespace Bravik::UI
