#include "progression/run/StatueUpgradeAlly.h"

#include "control/AiController.h"
#include "control/PlayerController.h"
#include "core/GameManager.h"
#include "engine/assets/Template.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "fight/Character.h"

void StatueUpgradeAlly::ApplyUpgrade(Bravik::FightSystem::Character& character) const {
  const Bravik::FightSystem::CharacterData* kind = _characters.GetRandomCharacter();
  if (!kind || !kind->_prefab) return;
  const eng::Transform& leader = character.GetTransform();
  eng::Vec3 offset = eng::Random::OnUnitSphere();
  offset.y = 0;
  GameManager* manager = GameManager::Instance();
  Bravik::FightSystem::Character* hero = manager ? manager->Player() : nullptr;
  eng::Transform* heroTransform = manager ? manager->PlayerTransform() : nullptr;
  eng::Component* heroControl = manager ? manager->PlayerControl() : nullptr;
  eng::SceneObject& ally = eng::Instantiate(*kind->_prefab.Get(), leader.Position() + offset, leader.Rotation());
  // A hero kind would steer from the touch controls: the ally is the AI's. Its controller took the
  // hero's place with the game manager when it woke; the hero gets it back.
  if (auto* controller = ally.GetComponent<PlayerController>()) {
    if (manager && manager->Player() != hero) manager->SetPlayer(hero, heroTransform, heroControl);
    eng::Engine::Instance().Destroy(*controller);
  }
  if (auto* fighter = ally.GetComponent<Bravik::FightSystem::Character>()) {
    fighter->SetLeader(&character);
    // A bare character template carries no controller: the ally fights with its kind's AI.
    if (!ally.GetComponent<AiController>()) AiController::AttachByKind(*fighter);
  }
}
