/*
 * Shows one equipment item on a card and remembers it, so that showing the same item again skips
 * refilling the texts. The pickable overload filters by item type and passes on to the item
 * overload, which fills and tints the card.
 */
#include "ui/screens/EquipmentInfoUI.h"

#include "core/GameManager.h"
#include "dungeon/props/PickableItem.h"
#include "engine/core/SceneObject.h"
#include "progression/EquipmentItem.h"

#include <cstdint>
#include <string>

namespace Bravik::UI {

namespace {

// Drops the fraction instead of rounding: 12.9 reads "12".
std::string Whole(float value) { return std::to_string(static_cast<int64_t>(value)); }

}  // namespace

eng::RectTransform* EquipmentInfoUI::Rect() {
  if (!_rect) _rect = GetComponent<eng::RectTransform>();
  return _rect.Get();
}

PickableItem* EquipmentInfoUI::Pickable() const { return static_cast<PickableItem*>(_pickable.Get()); }

void EquipmentInfoUI::DisplayInfo(PickableItem& item) {
  const InventoryItem* carried = item.Item();
  // Only weapons and armour get past this test, which the cast to EquipmentItem below relies on.
  if (!carried || (carried->Type() != InventoryItem::type::Weapon && carried->Type() != InventoryItem::type::Armor))
    return;
  _pickable = &item;
  DisplayInfo(static_cast<const EquipmentItem*>(carried));
}

void EquipmentInfoUI::DisplayInfo(const EquipmentItem* item) {
  Owner().SetActive(true);
  // Set before the null case, because Close does nothing on a card that is not marked open.
  _open = true;
  if (item && item == _item) return;
  _item = item;
  if (!item) {
    Close();
    return;
  }
  if (_name) _name->SetText(item->Name());
  if (_damage) _damage->SetText(Whole(item->StatsBoost()._damage));
  if (_health) _health->SetText(Whole(item->StatsBoost()._health));
  const GameManager* game = GameManager::Instance();
  const GameSetup::EquipmentLevel* level =
      game && game->Setup() ? game->Setup()->GetEquipmentLevel(item->Level().Index()) : nullptr;
  // Without level data the texts are already updated and the parts keep their present colour.
  if (!level) return;
  for (const auto& graphic : _colorables)
    if (eng::Graphic* g = graphic.Get()) g->SetColor(level->_uiColor);
}

void EquipmentInfoUI::Close() {
  if (!_open) return;
  Owner().SetActive(false);
  _open = false;
}

}  // namespace Bravik::UI
