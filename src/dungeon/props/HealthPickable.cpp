/*
 * Heals the picker by _healAmount from the hook that EventPickable calls.
 */
#include "dungeon/props/HealthPickable.h"

#include "fight/Character.h"
#include "fight/Health.h"

void HealthPickable::TriggerEvent(Character* character) {
  if (character) character->GetHealth().Heal(_healAmount);
}
