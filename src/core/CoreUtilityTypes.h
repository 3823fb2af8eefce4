// Registers the game core's utility asset types (curve assets, weighted tables) by name.
#pragma once

void RegisterCoreUtilityTypes();
