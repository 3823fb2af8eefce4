// A hit area that is simply on or off (spikes, fire jets).
#pragma once

#include "dungeon/props/Trap.h"

class DamageAreaTrap final : public Trap {};
