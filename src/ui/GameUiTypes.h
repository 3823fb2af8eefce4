// Registers the panel, HUD, message and popup types and their button methods by name.
#pragma once

void RegisterGameUiTypes();
