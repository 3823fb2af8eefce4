// A skill attack button's cooldown display: while the hero's move bound to this button's input
// cools down, the radial fill shows the part left and the text the whole seconds left, rounded
// up (1.2 s shows "2", 0.3 s shows "1"); otherwise the fill is empty and the text hidden.
//
// Not here yet: the skill icon (Refresh from the skills screen's active slots), which waits on
// the skills; the button shows whatever icon its content gives it.
#pragma once

#include "engine/assets/Fields.h"
#include "engine/assets/References.h"
#include "engine/core/Component.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "fight/records/FightEnums.h"

class AttackSkillButton final : public eng::Component {
 public:
  void RefreshUI();
  void ClearCooldown();

  void Start() override { ClearCooldown(); }
  void Update() override { RefreshUI(); }

  Bravik::FightSystem::inputType _type = Bravik::FightSystem::inputType::AttackB;
  eng::ObjectRef<eng::Image> _icon;
  eng::ObjectRef<eng::Image> _cooldownImage;
  eng::ObjectRef<eng::Text> _cooldownText;
  ENG_FIELDS(_type, _icon, _cooldownImage, _cooldownText)
};
