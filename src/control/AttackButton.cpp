/*
 * Chooses the attack button's sprite every frame from what the hero's controller last reported.
 */
#include "control/AttackButton.h"

#include "control/PlayerController.h"
#include "core/GameManager.h"
#include "fight/Character.h"

void AttackButton::Update() {
  const GameManager* manager = GameManager::Instance();
  const Bravik::FightSystem::Character* hero = manager ? manager->Player() : nullptr;
  eng::Image* icon = _icon.Get();
  if (!icon || !hero || hero->Dead()) return;
  // Null when the hero is driven by another controller; the attack picture is then shown.
  const auto* controller = dynamic_cast<const PlayerController*>(manager->PlayerControl());
  icon->SetSprite(controller && controller->CanInteract() ? _interactIcon : _attackIcon);
}
