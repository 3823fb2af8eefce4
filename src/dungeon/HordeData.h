// One authored horde: a group of one enemy kind per spawn point, each released one by one after
// its start delay. The horde's speed multiplier shortens every start delay (not the spawn rate).
#pragma once

#include "engine/assets/Asset.h"
#include "engine/assets/Fields.h"
#include "engine/assets/References.h"
#include "fight/CharacterData.h"

#include <cstdint>
#include <vector>

class HordeData final : public eng::Asset {
 public:
  class SpawnData {
   public:
    const Bravik::FightSystem::CharacterData* Character() const { return _character.Get(); }
    int32_t Amount() const { return _amount; }
    float StartDelay() const { return _startDelay; }
    float SpawnRate() const { return _spawnRate; }

    eng::AssetRef<Bravik::FightSystem::CharacterData> _character;  // none: the group is skipped
    int32_t _amount = 0;
    float _startDelay = 0;  // seconds before the first release, divided by the speed multiplier
    float _spawnRate = 0;   // seconds between releases
    ENG_FIELDS(_character, _amount, _startDelay, _spawnRate)
  };

  float SpeedMultiplier() const { return _speedMultiplier; }
  const std::vector<SpawnData>& Characters() const { return _characters; }

  float _speedMultiplier = 1;
  std::vector<SpawnData> _characters;  // one group per spawn point, in point order
  ENG_FIELDS(_speedMultiplier, _characters)
};
