/*
 * Converts keys and gamepad buttons to short text and back through two tables indexed by
 * enumerator value, so each string must stand at its enumerator's position. Lookups from text are
 * linear and need an exact, case-sensitive match.
 */
#include "engine/input/InputNames.h"

#include <array>

namespace eng {

namespace {

// In the order of the enumerations.
constexpr std::array<std::string_view, kKeyCount> kKeyNames{
    "None", "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S",
    "T", "U", "V", "W", "X", "Y", "Z", "0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "Space", "Return",
    "Escape", "Backspace", "Tab", "Delete", "Insert", "Home", "End", "PageUp", "PageDown", "Left", "Right",
    "Up", "Down", "LeftShift", "RightShift", "LeftCtrl", "RightCtrl", "LeftAlt", "RightAlt", "F1", "F2", "F3",
    "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12", "Minus", "Equals", "Period", "Comma", "Slash"};

// The size comes from the enumeration: an extra string fails to compile, but a missing one leaves
// an empty name at the end.
constexpr std::array<std::string_view, kGamepadButtonCount> kPadNames{
    "A", "B", "X", "Y", "LeftShoulder", "RightShoulder", "Back", "Start", "LeftStick", "RightStick",
    "DPadUp", "DPadDown", "DPadLeft", "DPadRight"};

}  // namespace

std::string_view KeyName(Key key) {
  const auto i = static_cast<size_t>(key);
  // Key::Count or any larger value reads as "None".
  return i < kKeyNames.size() ? kKeyNames[i] : kKeyNames[0];
}

Key KeyFromName(std::string_view name) {
  // Starts at 1 because index 0 is None, which is also the answer for an unknown name.
  for (size_t i = 1; i < kKeyNames.size(); ++i)
    if (kKeyNames[i] == name) return static_cast<Key>(i);
  return Key::None;
}

std::string_view GamepadButtonName(GamepadButton button) {
  const auto i = static_cast<size_t>(button);
  // GamepadButton::Count, which stands for no button, gives an empty name.
  return i < kPadNames.size() ? kPadNames[i] : std::string_view{};
}

bool GamepadButtonFromName(std::string_view name, GamepadButton& out) {
  for (size_t i = 0; i < kPadNames.size(); ++i)
    if (kPadNames[i] == name) {
      out = static_cast<GamepadButton>(i);
      return true;
    }
  // An unknown name leaves out untouched.
  return false;
}

}  // namespace eng
