// Registers the home scene's menu and hero selection types by name.
#pragma once

void RegisterFlowTypes();
