/*
 * Turns axes and buttons into the hero's moves and ties the hero to the game manager while this
 * controller lives. Awake subscribes to health loss and death and registers the hero, Start adds
 * upgrades and the team, and OnDestroy takes back the subscriptions and the registration.
 * ManagedUpdate decides from the manager's state whether input is buffered, dropped or carried on
 * through ReadInput, ScanInteractables and HandleInput, in that order.
 */
#include "control/PlayerController.h"

#include "core/GameManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "fight/Character.h"
#include "fight/Health.h"

#include <span>

using Bravik::FightSystem::CharacterStats;

namespace {

// The camera's axis flattened onto the ground; `fallback` when it points straight up or down.
eng::Vec3 Flat(eng::Vec3 axis, const eng::Vec3& fallback) {
  // Rescaling to length 1 keeps the camera's pitch from slowing the steering: (0, -0.8, 0.6)
  // flattens to (0, 0, 0.6) and comes back as (0, 0, 1).
  axis.y = 0;
  const float length = glm::length(axis);
  return length > 1e-5f ? axis / length : fallback;
}

}  // namespace

void PlayerController::FindCamera() {
  // The main camera is preferred, then whichever one the engine finds. With neither, _camera stays
  // unset and ReadInput tries again on its next call, steering by the world axes meanwhile.
  eng::Camera* camera = eng::Camera::Main();
  if (!camera) camera = eng::Engine::Instance().FindObjectOfType<eng::Camera>();
  if (camera) _camera = &camera->GetTransform();
}

void PlayerController::Awake() {
  CharacterBaseController::Awake();
  FindCamera();
  Character* character = _character.Get();
  if (!character) return;
  character->SetAutoTarget(true);
  character->GetHealth().OnLoseHealth.Subscribe(this, &PlayerController::OnDamage);
  character->OnDie.Subscribe(this, &PlayerController::OnGameOver);
  // Tells OnDestroy that there are subscriptions to take back; it stays false when Awake found no
  // character.
  _listening = true;
  if (GameManager* manager = GameManager::Instance()) manager->SetPlayer(character, &character->GetTransform(), this);
}

void PlayerController::Start() {
  Character* character = _character.Get();
  if (!character) return;
  ApplyPermanentUpgrades();
  character->IsPlayer = true;
  // The game manager cannot name the character's team itself (it sits below the fight code).
  if (const GameManager* manager = GameManager::Instance(); manager && manager->Setup())
    character->SetTeam(manager->Setup()->PlayerTeam());
}

void PlayerController::OnDestroy() {
  CharacterBaseController::OnDestroy();
  Character* character = _character.Get();
  if (character && _listening) {
    character->GetHealth().OnLoseHealth.Unsubscribe(this, &PlayerController::OnDamage);
    character->OnDie.Unsubscribe(this, &PlayerController::OnGameOver);
  }
  _listening = false;
  // The slot is cleared only while it still holds this hero, so another character registered since
  // then is left in place.
  if (GameManager* manager = GameManager::Instance(); manager && character && manager->Player() == character)
    manager->SetPlayer(nullptr, nullptr, nullptr);
}

void PlayerController::ApplyPermanentUpgrades() {
  const GameManager* manager = GameManager::Instance();
  const GameDatabase* database = manager ? manager->Database() : nullptr;
  const PlayerStats* player = GameManager::PlayerData();
  if (!database || !player) return;
  const std::vector<int32_t>& levels = player->UpgradeLevels();
  const auto& upgrades = database->Upgrades();
  for (size_t i = 0; i < upgrades.size(); ++i) {
    // Saved levels share the catalogue's order. An upgrade past the end of the list counts as -1,
    // which adds 0; level 1 with steps of 5 and 10 adds 15.
    const int32_t level = i < levels.size() ? levels[i] : -1;
    const float amount = upgrades[i].GetAccumulatedAmount(level);
    // A fresh value on each pass keeps one upgrade's amount out of the next.
    CharacterStats stats;
    switch (upgrades[i].UpgradeType()) {
      case GameDatabase::Upgrade::type::Health: stats._health = amount; break;
      case GameDatabase::Upgrade::type::Damage: stats._damage = amount; break;
      case GameDatabase::Upgrade::type::Shield: stats._shield = amount; break;
    }
    _character->AddStats(stats);
  }
}

void PlayerController::OnDamage(float amount) {
  OnDamageFlash.Invoke(amount);
}

void PlayerController::OnGameOver(Character*) {
  if (GameManager* manager = GameManager::Instance()) manager->GameOver();
}

void PlayerController::ManagedUpdate() {
  OnBackKey.Invoke();
  const GameManager* manager = GameManager::Instance();
  // During a hit-stop only input is read. A frame without a press does not overwrite the buffer,
  // so an early tap lasts until the stop ends, and a later attack press replaces it.
  if (manager && manager->HitStopped() && !manager->GamePaused()) {
    ReadInput();
    if (_moveType != inputType::None) _bufferedMove = _moveType;
    return;
  }
  // Dropping the buffered move here keeps an attack pressed before the pause from starting after
  // it.
  if (manager && (manager->GamePaused() || manager->GameFreezed())) {
    _unpausing = true;
    _bufferedMove = inputType::None;
    return;
  }
  // The first running frame only uses up the flag and returns before ReadInput, so a button that
  // went down in that frame is not seen.
  if (_unpausing) {
    _unpausing = false;
    return;
  }
  ReadInput();
  // A press of this frame wins over the buffered one. The buffer is emptied either way, so a kept
  // move is used at most once.
  if (_moveType == inputType::None) _moveType = _bufferedMove;
  _bufferedMove = inputType::None;
  ScanInteractables();
  HandleInput();
}

void PlayerController::ReadInput() {
  if (!_camera) FindCamera();
  const float v = eng::Input::GetAxis("Vertical");
  const float h = eng::Input::GetAxis("Horizontal");
  const eng::Transform* camera = _camera.Get();
  // With the camera facing +X, a stick at v = 1, h = 0 gives _moveInput (1, 0): its first
  // component is world x, its second world z.
  const eng::Vec3 f = camera ? Flat(camera->Forward(), eng::Math::Forward) : eng::Math::Forward;
  const eng::Vec3 r = camera ? Flat(camera->Right(), eng::Math::Right) : eng::Math::Right;
  // Not normalised: the character clamps its speed.
  _moveInput = eng::Vec2(f.x * v + r.x * h, f.z * v + r.z * h);

  const Character* character = _character.Get();
  // One press counts per frame, the lowest-numbered button first. Fire1 serves two ends: it
  // interacts when the last scan found something and the hero is not in a move, otherwise it
  // attacks.
  if (eng::Input::GetButtonDown("Fire1")) {
    if (_canInteract && character && !character->MoveExecuting())
      _interact = true;
    else
      _moveType = inputType::AttackA;
  } else if (eng::Input::GetButtonDown("Fire2")) {
    _moveType = inputType::AttackB;
  } else if (eng::Input::GetButtonDown("Fire3")) {
    _moveType = inputType::AttackC;
  } else if (eng::Input::GetButtonDown("Fire4")) {
    _moveType = inputType::AttackD;
  } else if (eng::Input::GetButtonDown("Fire5")) {
    _moveType = inputType::AttackE;
  } else if (eng::Input::GetButtonDown("Fire6")) {
    _interact = true;
  } else {
    _moveType = inputType::None;
  }

  // Held buttons are read apart from presses, so _holdMoveType keeps its value for as long as the
  // button stays down.
  if (eng::Input::GetButton("Fire1"))
    _holdMoveType = inputType::AttackA;
  else if (eng::Input::GetButton("Fire2"))
    _holdMoveType = inputType::AttackB;
  else if (eng::Input::GetButton("Fire3"))
    _holdMoveType = inputType::AttackC;
  else if (eng::Input::GetButton("Fire4"))
    _holdMoveType = inputType::AttackD;
  else if (eng::Input::GetButton("Fire5"))
    _holdMoveType = inputType::AttackE;
  else
    _holdMoveType = inputType::None;
}

void PlayerController::ScanInteractables() {
  // The countdown starts at 0, so the first call scans at once; after that a 0.1 second interval
  // gives about ten scans a second. Between scans _canInteract keeps the last result.
  _currentSensor -= eng::Time::DeltaTime();
  if (_currentSensor > 0) return;
  // Cleared before the early return below, so a missing setup or character also means nothing to
  // interact with.
  _canInteract = false;
  _currentSensor = _sensorFrequency;
  GameManager* manager = GameManager::Instance();
  const GameSetup* setup = manager ? manager->Setup() : nullptr;
  Character* character = _character.Get();
  if (!setup || !character) return;
  _colliderHits.fill(nullptr);
  const int count = eng::Physics::OverlapSphere(character->GetTransform().Position(),
                                                setup->InteractableInteractiongRange(), std::span<eng::Collider*>(_colliderHits),
                                                static_cast<eng::LayerMask>(setup->InteractableLayer().Mask()));
  // The buffer has room for two colliders, so one scan handles two at most, and the second bound
  // keeps the index inside it.
  for (int i = 0; i < count && i < static_cast<int>(_colliderHits.size()); ++i) {
    if (!_colliderHits[i]) continue;
    // Colliders are matched to interactables by their transform; one without an entry is passed
    // over.
    IInteractable* interactable = manager->GetInteractable(&_colliderHits[i]->GetTransform());
    if (!interactable) continue;
    interactable->DisplayInfo(character);
    _canInteract = true;
  }
}
