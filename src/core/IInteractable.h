// An object the hero can interact with (pickables, chests, event points, statues), registered
// with GameManager by the transform of its scene object.
#pragma once

namespace eng {
class SceneObject;
}
namespace Bravik::FightSystem {
class Character;
}

class IInteractable {
 public:
  virtual void Interact(Bravik::FightSystem::Character* interacter) = 0;
  virtual void AddInteractable() = 0;
  virtual void RemoveInteractable() = 0;
  virtual void DisplayInfo(Bravik::FightSystem::Character* interacter) = 0;
  virtual eng::SceneObject* GetGameObject() = 0;

 protected:
  ~IInteractable() = default;
};
