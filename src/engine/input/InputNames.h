// Short names of keys and gamepad buttons ("J", "Space", "LeftShoulder"), for showing bindings
// and storing them as text. Every name maps back to its control; an unknown name is None / false.
#pragma once

#include "engine/input/InputState.h"

#include <string_view>

namespace eng {

std::string_view KeyName(Key key);
Key KeyFromName(std::string_view name);
std::string_view GamepadButtonName(GamepadButton button);
bool GamepadButtonFromName(std::string_view name, GamepadButton& out);

}  // namespace eng
