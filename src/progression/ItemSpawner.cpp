/*
 * Holds the one process-wide spawner pointer, which is not owned here.
 */
#include "progression/ItemSpawner.h"

namespace {
ItemSpawner* current = nullptr;
}

ItemSpawner* ItemSpawner::Current() { return current; }

void ItemSpawner::SetCurrent(ItemSpawner* spawner) { current = spawner; }
