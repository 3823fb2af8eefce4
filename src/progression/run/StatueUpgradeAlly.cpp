#include "progression/run/StatueUpgradeAlly.h"

#include "control/PlayerController.h"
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
  eng::SceneObject& ally = eng::Instantiate(*kind->_prefab.Get(), leader.Position() + offset, leader.Rotation());
  // A hero kind would steer from the touch controls: the ally is the AI's.
  if (auto* controller = ally.GetComponent<PlayerController>()) eng::Engine::Instance().Destroy(*controller);
  if (auto* fighter = ally.GetComponent<Bravik::FightSystem::Character>()) fighter->SetLeader(&character);
}
