// One upgrade row: name, description, icon, a progress slider over its steps, the accumulated
// and the next amount, the next step's price and a purchase button shown while a step is left.
#pragma once

#include "engine/assets/Fields.h"
#include "engine/assets/References.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

#include <cstdint>

namespace Bravik::UI {

class UpgradesUI;

class UpgradeUISlot final : public eng::Component {
 public:
  eng::ObjectRef<eng::Text> _name;
  eng::ObjectRef<eng::Text> _description;
  eng::ObjectRef<eng::Image> _icon;
  eng::ObjectRef<eng::Slider> _progress;
  eng::ObjectRef<eng::Text> _price;
  eng::ObjectRef<eng::Text> _currentUpgrade;
  eng::ObjectRef<eng::Text> _nextUpgrade;
  eng::ObjectRef<eng::Button> _purchaseButton;
  ENG_FIELDS(_name, _description, _icon, _progress, _price, _currentUpgrade, _nextUpgrade, _purchaseButton)

  // Wires the purchase button (once).
  void Init();
  void Setup(int32_t id, UpgradesUI& ui);
  void Refresh();
  void Purchase();
  int32_t Id() const { return _id; }

 private:
  int32_t _id = -1;
  eng::Ref<UpgradesUI> _upgradeUI;
  bool _init = false;
};

}  // namespace Bravik::UI
