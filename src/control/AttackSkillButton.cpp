/*
 * Polls the cooldown of the hero's move bound to this button each frame and mirrors it in the fill
 * and the text. Either widget may be absent.
 */
#include "control/AttackSkillButton.h"

#include "core/GameManager.h"
#include "fight/Character.h"

#include <string>

void AttackSkillButton::ClearCooldown() {
  if (eng::Image* fill = _cooldownImage.Get()) fill->SetFillAmount(0);
  if (eng::Text* text = _cooldownText.Get()) text->SetEnabled(false);
}

void AttackSkillButton::RefreshUI() {
  eng::Image* fill = _cooldownImage.Get();
  eng::Text* text = _cooldownText.Get();
  if (!fill && !text) return;
  const GameManager* manager = GameManager::Instance();
  const Bravik::FightSystem::Character* hero = manager ? manager->Player() : nullptr;
  const Bravik::FightSystem::Move* move = hero ? hero->GetMove(_type) : nullptr;
  const Bravik::FightSystem::Character::Cooldown* cooldown = move ? hero->GetMoveCooldown(move) : nullptr;
  if (!cooldown) return;
  if (cooldown->Timer > 0) {
    // 3 s left of 4 gives a fill of 0.75; a total of zero gives an empty fill instead of a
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
