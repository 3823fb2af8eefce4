// The hero's controller: reads the touch input rig's stick and buttons by name, turns the stick
// into camera-relative steering and the buttons into the character's attack and interaction
// requests, and wires the hero into the play scene (it registers the hero with the game manager,
// marks it as the player, gives it the player's team and permanent upgrades, and ends the game
// when the hero dies).
//
// Input is ignored while the game is paused or frozen and for one frame afterwards, so the tap
// that closed a pause screen does not attack. Through a hit-stop it is read and kept: the move
// pressed during it starts when the game moves again.
#pragma once

#include "control/CharacterBaseController.h"
#include "engine/core/Event.h"

#include <array>

namespace eng {
class Collider;
class Transform;
}  // namespace eng

class PlayerController final : public CharacterBaseController {
 public:
  // The hero lost health (the amount): the HUD flashes (core/Seams.h).
  static inline eng::Event<float> OnDamageFlash;
  // Raised first in each of the hero's frames: the HUD handles the back key, once per frame.
  static inline eng::Event<> OnBackKey;

  bool CanInteract() const { return _canInteract; }
  eng::Transform* CameraTransform() const { return _camera.Get(); }

  // Listener of the hero's health loss: raises OnDamageFlash.
  void OnDamage(float amount);
  // Listener of the hero's death: the game is over.
  void OnGameOver(Character* character);

  void ManagedUpdate() override;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  float _sensorFrequency = 0.1f;  // seconds between interactable scans
  ENG_FIELDS_BASE(CharacterBaseController, _sensorFrequency)

 private:
  void ReadInput();
  void ScanInteractables();
  void ApplyPermanentUpgrades();
  void FindCamera();

  eng::Ref<eng::Transform> _camera;
  std::array<eng::Collider*, 2> _colliderHits{};
  float _currentSensor = 0;
  bool _canInteract = false;
  bool _unpausing = false;
  inputType _bufferedMove = inputType::None;  // pressed during a hit-stop
  bool _listening = false;
};
