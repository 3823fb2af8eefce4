// A pickable that also triggers an effect on whoever picks it. The effect fires only with a pick
// that happened: a pickable still in flight declines the pick and keeps its effect, so touching a
// flying potion cannot heal again and again.
#pragma once

#include "dungeon/props/PickableItem.h"

class EventPickable : public PickableItem {
 public:
  void Pick(Character* picker) override;
  void AutoPick(Character* picker) override;
  // A hook for the kinds; does nothing here.
  virtual void TriggerEvent(Character* character);
};
