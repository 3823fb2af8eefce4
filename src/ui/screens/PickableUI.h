// The item card floating over a pickable: it bobs between the pickable settings' float bottom
// and top, one unit above the pickable's base, placed on the screen in the managed loop; a card that
// would cover the hero moves up above its head, so the hero stays in sight.
#pragma once

#include "core/IUpdateable.h"
#include "ui/screens/EquipmentInfoUI.h"

namespace Bravik::UI {

class PickableUI final : public EquipmentInfoUI, public IUpdateable {
 public:
  // The world point the card is shown at now.
  eng::Vec3 FloatPoint() const;

  void AddUpdateable() override;
  void RemoveUpdateable() override;
  void ManagedUpdate() override;
  void ManagedFixedUpdate() override {}
  void ManagedLateUpdate() override {}

  void OnEnable() override { AddUpdateable(); }
  void OnDisable() override { RemoveUpdateable(); }

 private:
  static constexpr float kHeroHeight = 2.0f;  // world units of the hero's figure
  static constexpr float kHeroMargin = 12;    // screen pixels between the card and the hero's head
  void ClearTheHero(eng::RectTransform& rect);
  bool _registered = false;
};

}  // namespace Bravik::UI
