// The main attack button's icon: the interaction picture while the hero stands by something it
// can use (the button then interacts instead of attacking), the attack picture otherwise.
#pragma once

#include "engine/assets/Fields.h"
#include "engine/assets/References.h"
#include "engine/core/Component.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"

class AttackButton final : public eng::Component {
 public:
  void Update() override;

  eng::ObjectRef<eng::Image> _icon;
  eng::Sprite _attackIcon;
  eng::Sprite _interactIcon;
  ENG_FIELDS(_icon, _attackIcon, _interactIcon)
};
