// A pickable that also triggers an effect on whoever picks it (TriggerEvent runs after the
// pick, also when the pick was declined because it was still in flight).
#pragma once

#include "dungeon/props/PickableItem.h"

class EventPickable : public PickableItem {
 public:
  void Pick(Character* picker) override;
  void AutoPick(Character* picker) override;
  // A hook for the kinds; does nothing here.
  virtual void TriggerEvent(Character* character);

};
