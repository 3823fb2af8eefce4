// What game code reads: keys, mouse, touches, gamepad, the back key and the touch input rig's
// virtual axes and buttons, all as latched at the start of the frame by the InputSystem. With no
// input system (or, for virtual names, no active rig) everything reads as idle.
//
//   if (Input::GetButtonDown("Fire1")) ...;  float h = Input::GetAxis("Horizontal");
//   if (Input::BackPressed()) ...;           for (const Touch& t : Input::Touches()) ...;
//
// The app passes each SDL event to Input::HandleSdlEvent (SDL stays out of this header).
#pragma once

#include "engine/input/InputState.h"

#include <string_view>

union SDL_Event;

namespace eng {

class Input {
 public:
  static bool GetKey(Key key);
  static bool GetKeyDown(Key key);
  static bool GetKeyUp(Key key);
  // The device back key went down this frame (Escape; a phone's back key arrives as Escape).
  static bool BackPressed() { return GetKeyDown(Key::Escape); }

  // Virtual names of the touch input rig ("Horizontal", "Vertical", "Fire1" ... "Fire6").
  static float GetAxis(std::string_view name);
  static float GetAxisRaw(std::string_view name);
  static bool GetButton(std::string_view name);
  static bool GetButtonDown(std::string_view name);
  static bool GetButtonUp(std::string_view name);

  static bool MousePresent();
  static Vec2 MousePosition();
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  static Vec2 MouseScrollDelta();

  static int TouchCount();
  static const Touch& GetTouch(int index);
  static const std::vector<Touch>& Touches();

  static bool GamepadConnected();
  static float GetGamepadAxis(GamepadAxis axis);
  static bool GetGamepadButton(GamepadButton button);

  // Text typed during the last frame (UTF-8).
  static const std::string& InputString();

  // Feeds one window event to the current input system's SDL source.
  static void HandleSdlEvent(const SDL_Event& event);
};

}  // namespace eng
