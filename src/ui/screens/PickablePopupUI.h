// The HUD's popup for the pickable the hero stands by: the floating card over it and, for a
// weapon or armour piece, the cards of the item worn in that slot and of the one on the ground.
// It shows for a short fade time after each call (pickables call it while the hero stays near)
// and listens to the pickables' popup event while it exists. Lives next to the HUD's UIManager.
#pragma once

#include "engine/assets/Fields.h"
#include "engine/assets/References.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "fight/Character.h"

class PickableItem;

namespace Bravik::UI {

class EquipmentInfoUI;
class PickableUI;

class PickablePopupUI final : public eng::Component {
 public:
  eng::ObjectRef<eng::SceneObject> _equippedComparedContainer;
  eng::ObjectRef<eng::SceneObject> _pickableComparedContainer;
  float _pickableFade = 0.25f;  // seconds shown after the last call
  ENG_FIELDS(_equippedComparedContainer, _pickableComparedContainer, _pickableFade)

  // Ignored for a pickable with no item.
  void PickablePopup(FightSystem::Character* character, PickableItem* pickable);

  bool Showing() const { return _showingPickableUi; }
  PickableUI* PopupCard() const;
  EquipmentInfoUI* EquippedCard() const;
  EquipmentInfoUI* PickableCard() const;

  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void HideAll();
  eng::Ref<eng::Component> _pickableUi;          // PickableUI
  eng::Ref<eng::Component> _equippedComparerUi;  // EquipmentInfoUI
  eng::Ref<eng::Component> _pickableComparerUi;  // EquipmentInfoUI
  bool _showingPickableUi = false;
  float _currentPickableFade = 0;
  bool _hooked = false;
};

}  // namespace Bravik::UI
