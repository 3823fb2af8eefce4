// Registers the game core's component and asset types by name.
#pragma once

void RegisterCoreTypes();
