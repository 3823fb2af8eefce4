// An index into the settings record's teams, resolved through the running game manager. A new
// reference names no team (-1).
#pragma once

#include "engine/assets/Fields.h"

#include <cstdint>

namespace Bravik::FightSystem {

class TeamSettings;

struct TeamSettingsReference {
  TeamSettingsReference() = default;
  explicit TeamSettingsReference(int32_t index) : _index(index) {}

  // The team at the index, or null without a game manager or outside the catalogue.
  const TeamSettings* Team() const;

  int32_t _index = -1;
  ENG_FIELDS(_index)
};

}  // namespace Bravik::FightSystem
