// Registers the actor-control component types by name.
#pragma once

void RegisterControlTypes();
