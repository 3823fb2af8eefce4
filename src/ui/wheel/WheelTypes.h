// Registers the fortune wheel's components and button actions by name.
#pragma once

void RegisterWheelUiTypes();
