/*
 * Keeps a button's icon, fade and cooldown display in step with the hero. Pictures arrive through
 * Refresh, called by the skill event and once by Start, while RefreshUI polls the hero's move and
 * its cooldown for the rest. Both paths can change the same icon, but the painted emblem is
 * limited to inputs that Refresh ignores.
 */
#include "control/AttackSkillButton.h"

#include "core/GameDatabase.h"
#include "core/GameManager.h"
#include "core/Seams.h"
#include "fight/Character.h"
#include "fight/Move.h"

#include <string>

void AttackSkillButton::Start() {
  OnActiveSkills.Subscribe(this, &AttackSkillButton::Refresh);
  const GameManager* manager = GameManager::Instance();
  const GameDatabase* database = manager ? manager->Database() : nullptr;
  const SkillBase* mandatory = database ? database->MandatorySkill() : nullptr;
  eng::Sprite mandatoryIcon = mandatory ? mandatory->Icon() : eng::Sprite{};
  if (mandatory && mandatoryIcon.Empty())
    if (EmblemPainter* painter = EmblemPainter::Required()) mandatoryIcon = painter->Emblem(mandatory->Name());
  // The two nulls hide the AttackC and AttackD icons until skills are announced; buttons of other
  // inputs return early.
  Refresh(mandatory ? &mandatoryIcon : nullptr, nullptr, nullptr);
  // Follows Refresh, so an authored move icon replaces the mandatory skill's picture.
  if (eng::Image* icon = _icon.Get(); icon && !_moveIcon.Empty()) icon->SetSprite(_moveIcon);
  ClearCooldown();
}

// The event is static and outlives the button, so the subscription has to be removed here.
void AttackSkillButton::OnDestroy() { OnActiveSkills.Unsubscribe(this, &AttackSkillButton::Refresh); }

bool AttackSkillButton::SkillInput() const {
  using Bravik::FightSystem::inputType;
  return _type == inputType::AttackB || _type == inputType::AttackC || _type == inputType::AttackD;
}

void AttackSkillButton::Refresh(const eng::Sprite* skill1, const eng::Sprite* skill2, const eng::Sprite* skill3) {
  using Bravik::FightSystem::inputType;
  if (!SkillInput()) return;
  const eng::Sprite* skill = _type == inputType::AttackB   ? skill1
                             : _type == inputType::AttackC ? skill2
                             : _type == inputType::AttackD ? skill3
                                                           : nullptr;
  eng::Image* icon = _icon.Get();
  if (!skill) {
    if (icon) icon->SetEnabled(false);
    // RefreshUI leaves the cooldown display alone when the hero has no move here, so an unfinished
    // countdown would stay on screen.
    ClearCooldown();
    return;
  }
  if (!icon) return;
  // A skill drawn with no picture of its own keeps the button's.
  if (!skill->Empty()) icon->SetSprite(*skill);
  icon->SetEnabled(true);
}

void AttackSkillButton::ShowMoveEmblem(const Bravik::FightSystem::Move* move) {
  eng::Image* icon = _icon.Get();
  // RefreshUI asks again on each update; comparing with the last move paints an emblem only when
  // the move changes.
  if (!icon || !move || move == _emblemMove) return;
  EmblemPainter* painter = EmblemPainter::Required();
  if (!painter) return;
  // Recorded only once a painter exists, so a failed attempt is repeated on the next update.
  _emblemMove = move;
  icon->SetSprite(painter->Emblem(move->_id));
}

void AttackSkillButton::ClearCooldown() {
  if (eng::Image* fill = _cooldownImage.Get()) fill->SetFillAmount(0);
  if (eng::Text* text = _cooldownText.Get()) text->SetEnabled(false);
}

void AttackSkillButton::RefreshUI() {
  eng::Image* fill = _cooldownImage.Get();
  eng::Text* text = _cooldownText.Get();
  const GameManager* manager = GameManager::Instance();
  const Bravik::FightSystem::Character* hero = manager ? manager->Player() : nullptr;
  const Bravik::FightSystem::Move* move = hero ? hero->GetMove(_type) : nullptr;
  // Without a hero the button counts as enabled and keeps full alpha.
  _disabled = hero && !move;
  if (!SkillInput() && _moveIcon.Empty()) ShowMoveEmblem(move);
  if (eng::CanvasGroup* group = _group.Get()) group->SetAlpha(_disabled ? _disabledAlpha : 1);
  if (!fill && !text) return;
  const Bravik::FightSystem::Character::Cooldown* cooldown = move ? hero->GetMoveCooldown(move) : nullptr;
  if (!cooldown) return;
  if (cooldown->Timer > 0) {
    // With 1.5 s left of 6 the fill is 0.25; a total of zero gives an empty fill instead of a
    // division by zero.
    if (fill) fill->SetFillAmount(cooldown->_totalTime > 0 ? cooldown->Timer / cooldown->_totalTime : 0);
    if (text) {
      text->SetText(std::to_string(static_cast<int>(cooldown->Timer) + 1));
      text->SetEnabled(true);
    }
  } else {
    ClearCooldown();
  }
}
