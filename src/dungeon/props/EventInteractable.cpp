/*
 * Answers an interaction with the authored calls first and the code listeners second, and joins or
 * leaves the manager's interactables as it is enabled or disabled.
 */
#include "dungeon/props/EventInteractable.h"

#include "core/GameManager.h"

void EventInteractable::Interact(Character* interacter) {
  _onInteract.Invoke();
  if (OnInteract.HasSubscribers()) OnInteract.Invoke(interacter);
}

void EventInteractable::AddInteractable() {
  if (GameManager* manager = GameManager::Instance()) manager->AddInteractable(this);
}

void EventInteractable::RemoveInteractable() {
  if (GameManager* manager = GameManager::Instance()) manager->RemoveInteractable(this);
}
