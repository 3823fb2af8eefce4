// Registers the pickable, chest, coin, breakable and trap components by name and installs the
// pickable spawner that item drops go through.
#pragma once

void RegisterDungeonPropTypes();
