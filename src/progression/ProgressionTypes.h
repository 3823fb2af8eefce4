// Registers the progression component and asset types by name (called from the game core's
// registration).
#pragma once

void RegisterProgressionTypes();
