// Device vocabulary shared by every input source: keys, gamepad controls, touches.
// Positions are screen pixels with the origin at the bottom-left corner (y up), the same
// pixels as the renderer's 2D overlay.
#pragma once

#include "engine/core/Math.h"

#include <array>
#include <bitset>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace eng {

enum class Key : uint16_t {
  None,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
  Space, Return, Escape, Backspace, Tab, Delete, Insert, Home, End, PageUp, PageDown,
  LeftArrow, RightArrow, UpArrow, DownArrow,
  LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  Minus, Equals, Period, Comma, Slash,
  Count
};
inline constexpr size_t kKeyCount = static_cast<size_t>(Key::Count);

enum class GamepadButton : uint8_t {
  A, B, X, Y, LeftShoulder, RightShoulder, Back, Start, LeftStick, RightStick,
  DPadUp, DPadDown, DPadLeft, DPadRight,
  Count
};
inline constexpr size_t kGamepadButtonCount = static_cast<size_t>(GamepadButton::Count);

// Sticks in [-1, 1] with up and right positive; triggers in [0, 1].
enum class GamepadAxis : uint8_t { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger, Count };
inline constexpr size_t kGamepadAxisCount = static_cast<size_t>(GamepadAxis::Count);

enum class TouchPhase : uint8_t { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vec2 position{0};
  Vec2 deltaPosition{0};
  TouchPhase phase = TouchPhase::Began;
};

// Mouse buttons: 0 left, 1 right, 2 middle.
inline constexpr int kMouseButtonCount = 3;

// What the sources report for one frame; the input system turns successive samples into
// held/pressed/released states and touch phases.
struct RawInput {
  struct Finger {
    int fingerId = 0;
    Vec2 position{0};
  };

  std::bitset<kKeyCount> keys;
  bool mousePresent = false;
  Vec2 mousePosition{0};
  uint8_t mouseButtons = 0;  // bit i: button i held
  Vec2 scrollDelta{0};
  std::vector<Finger> fingers;  // fingers down (one lifted before it was ever reported counts once)
  std::vector<int> canceledFingers;  // fingers gone this sample because the system took them
  bool gamepadConnected = false;
  std::array<float, kGamepadAxisCount> gamepadAxes{};
  std::bitset<kGamepadButtonCount> gamepadButtons;
  std::string text;  // typed since the last sample, UTF-8
  // Virtual axes and buttons set directly (tests, the autoplay bot); the touch input rig adds them
  // to what the keyboard, gamepad and on-screen controls report.
  std::map<std::string, float, std::less<>> axes;
  std::set<std::string, std::less<>> buttons;
};

}  // namespace eng
