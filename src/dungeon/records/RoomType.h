// What a room is to the run: a hall, the end room that leads down, or a boss room. Low in the
// stack so the game core and the audio can tell them apart; RoomPrefab::RoomType names it too.
#pragma once

#include <cstdint>

namespace LevelGeneration {

enum class RoomType : int32_t { normal = 0, endroom = 1, boss = 2 };

}  // namespace LevelGeneration
