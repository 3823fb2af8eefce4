// Registers the item cards and the horde level picker by name.
#pragma once

void RegisterUiScreenTypes();
