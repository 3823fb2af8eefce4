/*
 * Carries requests from a controller's fields to its character. Enabling the component joins the
 * game manager's loop, whose ManagedUpdate runs HandleInput.
 */
#include "control/CharacterBaseController.h"

#include "core/GameManager.h"
#include "fight/Character.h"

void CharacterBaseController::Awake() {
  // On the character's own object, or on a wrapper around a character template (a scene cannot
  // add components to a nested template's root).
  if (!_character) _character = GetComponent<Character>();
  if (!_character) _character = GetComponentInChildren<Character>(true);
}

void CharacterBaseController::EnableInput(bool enable) {
  _inputEnabled = enable;
  if (!enable) {
    _moveInput = eng::Vec2(0);
    _moveType = inputType::None;
    _holdMoveType = inputType::None;
    _interact = false;
  }
}

void CharacterBaseController::HandleInput() {
  Character* character = _character.Get();
  if (!_inputEnabled || !character) return;
  character->Move(_moveInput);
  character->Attack(_moveType);
  character->HoldAttackInput(_holdMoveType);
  // The press is used up here, while the held input stays until a controller changes it.
  _moveType = inputType::None;
  if (_interact) {
    // Cleared before the call, so a request raised during Interact survives to the next frame.
    _interact = false;
    character->Interact();
  }
}

void CharacterBaseController::AddUpdateable() {
  GameManager* manager = GameManager::Instance();
  // Without a manager _inLoop stays false, so a later enable can still join.
  if (!manager || _inLoop) return;
  manager->AddUpdateable(this);
  _inLoop = true;
}

void CharacterBaseController::RemoveUpdateable() {
  // OnDisable and OnDestroy both come here; _inLoop makes the second call harmless.
  if (GameManager* manager = GameManager::Instance(); manager && _inLoop) manager->RemoveUpdateable(this);
  _inLoop = false;
}

CharacterBaseController::Character* CharacterBaseController::GetCharacter() const { return _character.Get(); }
