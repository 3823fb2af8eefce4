/*
 * Gives static access to input. Keys, mouse, touches, gamepad and text come from the current
 * InputSystem, while named axes and buttons come from the active TouchInputRig. When the source is
 * absent, queries return false, zero or an empty object, so callers need no check of their own.
 * SDL events pass the other way, into the system's SDL side.
 */
#include "engine/input/Input.h"

#include "engine/input/InputSystem.h"
#include "engine/input/TouchInputRig.h"

namespace eng {

namespace {
// These fallbacks are returned by reference, so they must outlive the call.
const std::vector<Touch> kNoTouches;
const std::string kNoText;
const Touch kNoTouch;
// Looked up on every use rather than cached, so a change of the current system takes effect at
// once.
InputSystem* In() { return InputSystem::Current(); }
}  // namespace

bool Input::GetKey(Key key) { return In() && In()->Key(key); }
bool Input::GetKeyDown(Key key) { return In() && In()->KeyDown(key); }
bool Input::GetKeyUp(Key key) { return In() && In()->KeyUp(key); }

float Input::GetAxis(std::string_view name) {
  const TouchInputRig* rig = TouchInputRig::Active();
  // Only the rig is asked; keys and gamepad axes do not feed named axes here.
  return rig ? rig->GetAxis(name) : 0.f;
}
float Input::GetAxisRaw(std::string_view name) {
  const TouchInputRig* rig = TouchInputRig::Active();
  return rig ? rig->GetAxisRaw(name) : 0.f;
}
bool Input::GetButton(std::string_view name) {
  const TouchInputRig* rig = TouchInputRig::Active();
  return rig && rig->GetButton(name);
}
bool Input::GetButtonDown(std::string_view name) {
  const TouchInputRig* rig = TouchInputRig::Active();
  return rig && rig->GetButtonDown(name);
}
bool Input::GetButtonUp(std::string_view name) {
  const TouchInputRig* rig = TouchInputRig::Active();
  return rig && rig->GetButtonUp(name);
}

bool Input::MousePresent() { return In() && In()->MousePresent(); }
// Without a system this is (0, 0), which a real pointer could also report; MousePresent tells them
// apart.
Vec2 Input::MousePosition() { return In() ? In()->MousePosition() : Vec2{0}; }
bool Input::GetMouseButton(int button) { return In() && In()->MouseButton(button); }
bool Input::GetMouseButtonDown(int button) { return In() && In()->MouseButtonDown(button); }
bool Input::GetMouseButtonUp(int button) { return In() && In()->MouseButtonUp(button); }
Vec2 Input::MouseScrollDelta() { return In() ? In()->ScrollDelta() : Vec2{0}; }

const std::vector<Touch>& Input::Touches() { return In() ? In()->Touches() : kNoTouches; }
int Input::TouchCount() { return int(Touches().size()); }
const Touch& Input::GetTouch(int index) {
  const auto& t = Touches();
  // The sign is tested before the cast, which would turn -1 into a huge index. With two touches,
  // index 2 yields the default Touch.
  return index >= 0 && size_t(index) < t.size() ? t[size_t(index)] : kNoTouch;
}

bool Input::GamepadConnected() { return In() && In()->GamepadConnected(); }
float Input::GetGamepadAxis(GamepadAxis axis) { return In() ? In()->GamepadAxis(axis) : 0.f; }
bool Input::GetGamepadButton(GamepadButton button) { return In() && In()->GamepadButton(button); }

const std::string& Input::InputString() { return In() ? In()->Text() : kNoText; }

void Input::HandleSdlEvent(const SDL_Event& event) {
  // Events that arrive while no system exists are dropped.
  if (In()) In()->Sdl().HandleEvent(event);
}

}  // namespace eng
