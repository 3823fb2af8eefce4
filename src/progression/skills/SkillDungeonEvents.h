// The dungeon generator's events as the skills see them. The generator sits above the fight
// layer, so the run library (which links it) installs these lookups; each gives null outside a
// dungeon or before it is installed.
#pragma once

#include "engine/core/Event.h"

#include <functional>

namespace LevelGeneration {
class RoomPrefab;
}

struct SkillDungeonEvents {
  static inline std::function<eng::Event<>*()> BossRoomFinished;
  static inline std::function<eng::Event<LevelGeneration::RoomPrefab&>*()> EnterRoom;
};
