// Registers the online layer's component and asset types by name (called once by the app).
#pragma once

void RegisterOnlineTypes();
