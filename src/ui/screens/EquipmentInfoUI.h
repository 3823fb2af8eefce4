// An item card: the name, damage and health boost of a weapon or armour piece, its colourable
// parts tinted with the colour of the item's equipment level. Shown for a pickable whose item is
// equipment; other pickables leave it as it is.
#pragma once

#include "engine/assets/Fields.h"
#include "engine/assets/References.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <vector>

class EquipmentItem;
class PickableItem;

namespace Bravik::UI {

class EquipmentInfoUI : public eng::Component {
 public:
  eng::ObjectRef<eng::Text> _name;
  eng::ObjectRef<eng::Text> _damage;
  eng::ObjectRef<eng::Text> _health;
  std::vector<eng::ObjectRef<eng::Graphic>> _colorables;
  ENG_FIELDS(_name, _damage, _health, _colorables)

  virtual void DisplayInfo(PickableItem& item);
  // Null closes the card.
  virtual void DisplayInfo(const EquipmentItem* item);
  virtual void Close();

  eng::RectTransform* Rect();
  const EquipmentItem* Item() const { return _item; }
  PickableItem* Pickable() const;
  bool IsOpen() const { return _open; }

 protected:
  eng::Ref<eng::Component> _pickable;  // the PickableItem shown, if any
  const EquipmentItem* _item = nullptr;
  eng::Ref<eng::RectTransform> _rect;
  bool _open = true;
};

}  // namespace Bravik::UI
