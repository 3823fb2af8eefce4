// A skill attack button: the icon of the skill bound to its input, and its move's cooldown.
// The skills screen announces the equipped skills (OnActiveSkills); until it does, the AttackB
// button shows the mandatory skill every hero has. While the hero's move bound to this input
// cools down, the radial fill shows the part left and the text the whole seconds left, rounded
// up (1.2 s shows "2", 0.3 s shows "1"); otherwise the fill is empty and the text hidden.
// Buttons of other inputs (the basic attack, the fifth move) show their authored icon, or with
// none the painted emblem of the hero's move on that input, so each hero's fifth move has its
// own. A skill without a picture shows its painted emblem too. A button whose input has no move
// on the hero looks disabled: its group fades to `_disabledAlpha`.
#pragma once

#include "engine/assets/Fields.h"
#include "engine/assets/References.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "fight/records/FightEnums.h"

namespace Bravik::FightSystem {
class Move;
}

class AttackSkillButton final : public eng::Component {
 public:
  // The icons of the skills bound to AttackB, AttackC and AttackD; null where a slot has none.
  static inline eng::Event<const eng::Sprite*, const eng::Sprite*, const eng::Sprite*> OnActiveSkills;

  // Shows the icon of the skill bound to this button's input, or hides it (and the cooldown).
  void Refresh(const eng::Sprite* skill1, const eng::Sprite* skill2, const eng::Sprite* skill3);
  void RefreshUI();
  void ClearCooldown();

  void Start() override;
  void OnDestroy() override;
  void Update() override { RefreshUI(); }

  Bravik::FightSystem::inputType _type = Bravik::FightSystem::inputType::AttackB;
  eng::ObjectRef<eng::Image> _icon;
  eng::ObjectRef<eng::Image> _cooldownImage;
  eng::ObjectRef<eng::Text> _cooldownText;
  eng::ObjectRef<eng::CanvasGroup> _group;
  float _disabledAlpha = 0.3f;
  eng::Sprite _moveIcon;  // shown by the buttons of other inputs; empty: the move's painted emblem
  ENG_FIELDS(_type, _icon, _cooldownImage, _cooldownText, _group, _disabledAlpha, _moveIcon)

  bool Disabled() const { return _disabled; }

 private:
  bool SkillInput() const;
  void ShowMoveEmblem(const Bravik::FightSystem::Move* move);

  bool _disabled = false;
  const Bravik::FightSystem::Move* _emblemMove = nullptr;  // whose emblem the icon shows
};
