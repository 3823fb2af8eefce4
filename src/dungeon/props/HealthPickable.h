// A pickable that heals whoever picks it.
#pragma once

#include "dungeon/props/EventPickable.h"

class HealthPickable final : public EventPickable {
 public:
  void TriggerEvent(Character* character) override;

  float _healAmount = 0;
  ENG_FIELDS_BASE(EventPickable, _healAmount)
};
