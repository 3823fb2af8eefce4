// What drives a character: the player's controller and the AI fill in the steering and the
// pressed, held and interaction requests; this base hands them to the character once per frame
// from the game manager's managed loop, so every request reaches the character exactly once.
// The character is the one on the controller's object, else the first below it.
#pragma once

#include "core/IUpdateable.h"
#include "engine/assets/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "fight/records/FightEnums.h"

namespace Bravik::FightSystem {
class Character;
}

class CharacterBaseController : public eng::Component, public IUpdateable {
 public:
  using Character = Bravik::FightSystem::Character;
  using inputType = Bravik::FightSystem::inputType;

  Character* GetCharacter() const;
  bool InputEnabled() const { return _inputEnabled; }
  // Off: nothing reaches the character any more (a pending press is dropped, not kept).
  void EnableInput(bool enable);

  // Move, then Attack (None when nothing was pressed), then the held input; the pressed input
  // is consumed, and a requested interaction is made once.
  void HandleInput();

  void AddUpdateable() override;
  void RemoveUpdateable() override;
  void ManagedUpdate() override { HandleInput(); }
  void ManagedFixedUpdate() override {}
  void ManagedLateUpdate() override {}

  void Awake() override;
  void OnEnable() override { AddUpdateable(); }
  void OnDisable() override { RemoveUpdateable(); }
  void OnDestroy() override { RemoveUpdateable(); }

  bool _inputEnabled = true;
  ENG_FIELDS(_inputEnabled)

  // --- the requests of this frame (public so that tests and scripted drivers can set them)
  eng::Vec2 _moveInput{0};
  inputType _moveType = inputType::None;
  inputType _holdMoveType = inputType::None;
  bool _interact = false;

 protected:
  eng::Ref<Character> _character;

 private:
  bool _inLoop = false;
};
