// Registers the dungeon's component types by name and the content checks of room templates
// (content/rooms/) and generator settings (content/dungeon/). Call once at start, before
// content loads; later calls do nothing.
#pragma once

namespace LevelGeneration {
void RegisterDungeonTypes();
}
