// A scripted interaction point: using it runs the designer's calls and tells code listeners who
// used it. Registered as interactable while enabled.
#pragma once

#include "core/IInteractable.h"
#include "engine/assets/Actions.h"
#include "engine/assets/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"

class EventInteractable final : public eng::Component, public IInteractable {
 public:
  using Character = Bravik::FightSystem::Character;

  void Interact(Character* interacter) override;
  void AddInteractable() override;
  void RemoveInteractable() override;
  void DisplayInfo(Character*) override {}
  eng::SceneObject* GetGameObject() override { return &Owner(); }

  void OnEnable() override { AddInteractable(); }
  void OnDisable() override { RemoveInteractable(); }

  eng::ActionList _onInteract;                 // authored calls
  eng::Event<Character*> OnInteract;           // code listeners, with the interacter
  ENG_FIELDS(_onInteract)
};
