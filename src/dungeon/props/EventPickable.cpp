/*
 * Repeats the base class's refusal test before each pick, because the base returns nothing to show
 * whether the pick happened.
 */
#include "dungeon/props/EventPickable.h"

void EventPickable::Pick(Character* picker) {
  if (HaveForces() || !picker) return;
  PickableItem::Pick(picker);
  TriggerEvent(picker);
}

void EventPickable::AutoPick(Character* picker) {
  if (HaveForces() || !picker) return;
  PickableItem::AutoPick(picker);
  TriggerEvent(picker);
}

void EventPickable::TriggerEvent(Character*) {}
