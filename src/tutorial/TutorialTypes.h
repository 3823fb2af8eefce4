// Registers the tutorial and highlight types by name.
#pragma once

void RegisterTutorialTypes();
