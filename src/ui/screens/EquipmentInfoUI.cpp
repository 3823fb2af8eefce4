/*
 * Fills an item card and shows or hides it. The pickable overload accepts only weapons and armour,
 * remembers the pickable and passes its item on; the item overload writes the texts and tints the
 * parts by equipment level. _open changes together with the owner's active state, while _item
 * keeps the last item shown even after Close.
 */
#include "ui/screens/EquipmentInfoUI.h"

#include "core/GameManager.h"
#include "dungeon/props/PickableItem.h"
#include "engine/core/SceneObject.h"
#include "progression/EquipmentItem.h"

#include <cmath>
#include <cstdint>
#include <string>

namespace Bravik::UI {

namespace {

// A bonus as the card shows it, signed; the damage bonus is a fraction of the hero's damage
// multiplier (0.25 is a quarter more per hit), so it reads as a percentage.
std::string Signed(float value, const char* unit) {
  // Rounds before the sign is chosen, so -0.3 becomes 0 and shows as +0; a negative number brings
  // its own minus.
  const int64_t rounded = std::llround(value);
  return (rounded < 0 ? "" : "+") + std::to_string(rounded) + unit;
}

}  // namespace

eng::RectTransform* EquipmentInfoUI::Rect() {
  if (!_rect) _rect = GetComponent<eng::RectTransform>();
  return _rect.Get();
}

PickableItem* EquipmentInfoUI::Pickable() const { return static_cast<PickableItem*>(_pickable.Get()); }

void EquipmentInfoUI::DisplayInfo(PickableItem& item) {
  const InventoryItem* carried = item.Item();
  if (!carried || (carried->Type() != InventoryItem::type::Weapon && carried->Type() != InventoryItem::type::Armor))
    return;
  _pickable = &item;
  DisplayInfo(static_cast<const EquipmentItem*>(carried));
}

void EquipmentInfoUI::DisplayInfo(const EquipmentItem* item) {
  Owner().SetActive(true);
  // Set before the null check because Close does nothing on a card that is not open.
  _open = true;
  // The same item is already written on the card, so reopening it is enough.
  if (item && item == _item) return;
  _item = item;
  if (!item) {
    Close();
    return;
  }
  if (_name) _name->SetText(item->Name());
  if (_damage) _damage->SetText(Signed(item->StatsBoost()._damage * 100, "%"));
  if (_health) _health->SetText(Signed(item->StatsBoost()._health, ""));
  const GameManager* game = GameManager::Instance();
  const GameSetup::EquipmentLevel* level =
      game && game->Setup() ? game->Setup()->GetEquipmentLevel(item->Level().Index()) : nullptr;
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
