// Registers every component and asset type of the engine and the game by name.
#pragma once

namespace keepfall {
void RegisterGameTypes();
}
