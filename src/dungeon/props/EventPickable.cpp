#include "dungeon/props/EventPickable.h"

void EventPickable::Pick(Character* picker) {
  PickableItem::Pick(picker);
  TriggerEvent(picker);
}

void EventPickable::AutoPick(Character* picker) {
  PickableItem::AutoPick(picker);
  TriggerEvent(picker);
}

void EventPickable::TriggerEvent(Character*) {}
