/*
 * Collects input calls between frames and hands them over in Sample. Held state and taps are kept
 * apart: a press sets both, a release clears only the held one, and Sample reports their union
 * before clearing the taps. Sample merges with what other sources already wrote instead of
 * replacing it, except for the mouse position, where the last source wins.
 */
#include "engine/input/ScriptedInputSource.h"

#include <algorithm>

namespace eng {

namespace {
size_t Index(Key key) { return static_cast<size_t>(key); }
size_t Index(GamepadButton b) { return static_cast<size_t>(b); }
}  // namespace

void ScriptedInputSource::Sample(RawInput& out) {
  out.keys |= _keys | _keyTaps;
  _keyTaps.reset();
  // A key from TapKey was reported just above and is let go only now, so the next sample shows it
  // released.
  _keys &= ~_keyReleasePending;
  _keyReleasePending.reset();

  if (_mousePresent) {
    out.mousePresent = true;
    out.mousePosition = _mouse;
  }
  out.mouseButtons |= _mouseButtons | _mouseTaps;
  _mouseTaps = 0;
  out.scrollDelta += _scroll;
  _scroll = Vec2{0};

  // A lifted finger goes only after it has been reported. If it lands and lifts between two
  // samples, the first still lists it and the second drops it, so the touch gets Began, then Ended
  // or Canceled.
  std::erase_if(_fingers, [&out](const Finger& f) {
    if (!f.lifted || !f.sampled) return false;
    if (f.canceled) out.canceledFingers.push_back(f.fingerId);
    return true;
  });
  for (Finger& f : _fingers) {
    out.fingers.push_back({f.fingerId, f.position});
    f.sampled = true;
  }

  if (_gamepadConnected) {
    out.gamepadConnected = true;
    // The larger deflection wins whatever its sign: -0.8 here replaces 0.5 from another source,
    // but 0.3 would not.
    for (size_t i = 0; i < kGamepadAxisCount; ++i)
      if (std::abs(_axes[i]) > std::abs(out.gamepadAxes[i])) out.gamepadAxes[i] = _axes[i];
    out.gamepadButtons |= _pad | _padTaps;
  }
  // Cleared even while disconnected, so old presses do not surface on a later connection.
  _padTaps.reset();

  out.text += _text;
  _text.clear();

  for (const auto& [name, value] : _virtualAxes) {
    float& slot = out.axes[name];
    if (std::abs(value) > std::abs(slot)) slot = value;
  }
  out.buttons.insert(_buttons.begin(), _buttons.end());
  out.buttons.insert(_buttonTaps.begin(), _buttonTaps.end());
  _buttonTaps.clear();
  for (const auto& name : _buttonReleasePending) _buttons.erase(name);
  _buttonReleasePending.clear();
}

void ScriptedInputSource::PressKey(Key key) {
  _keys.set(Index(key));
  _keyTaps.set(Index(key));
  // A real press after a tap cancels the tap's pending release, and the key stays held.
  _keyReleasePending.reset(Index(key));
}

void ScriptedInputSource::ReleaseKey(Key key) {
  _keys.reset(Index(key));
  _keyReleasePending.reset(Index(key));
}

void ScriptedInputSource::TapKey(Key key) {
  PressKey(key);
  // Must follow PressKey, which clears this bit.
  _keyReleasePending.set(Index(key));
}

void ScriptedInputSource::SetMousePosition(const Vec2& pixels) {
  _mousePresent = true;
  _mouse = pixels;
}

void ScriptedInputSource::PressMouse(int button) {
  if (button < 0 || button >= kMouseButtonCount) return;
  _mousePresent = true;
  _mouseButtons |= uint8_t(1u << button);
  _mouseTaps |= uint8_t(1u << button);
}

void ScriptedInputSource::ReleaseMouse(int button) {
  if (button < 0 || button >= kMouseButtonCount) return;
  _mouseButtons &= uint8_t(~(1u << button));
}

void ScriptedInputSource::Scroll(const Vec2& delta) { _scroll += delta; }

// Skips lifted fingers, so an id can be used again while its old entry still waits in the list.
ScriptedInputSource::Finger* ScriptedInputSource::FindFinger(int fingerId) {
  for (Finger& f : _fingers)
    if (f.fingerId == fingerId && !f.lifted) return &f;
  return nullptr;
}

void ScriptedInputSource::TouchDown(int fingerId, const Vec2& pixels) {
  if (Finger* f = FindFinger(fingerId)) {
    f->position = pixels;
    return;
  }
  _fingers.push_back({fingerId, pixels, false, false, false});
}

void ScriptedInputSource::TouchMove(int fingerId, const Vec2& pixels) {
  if (Finger* f = FindFinger(fingerId)) f->position = pixels;
}

void ScriptedInputSource::TouchUp(int fingerId) {
  if (Finger* f = FindFinger(fingerId)) f->lifted = true;
}

void ScriptedInputSource::TouchCancel(int fingerId) {
  if (Finger* f = FindFinger(fingerId)) {
    f->lifted = true;
    f->canceled = true;
  }
}

void ScriptedInputSource::SetGamepadAxis(GamepadAxis axis, float value) {
  _gamepadConnected = true;
  _axes[static_cast<size_t>(axis)] = std::clamp(value, -1.f, 1.f);
}

void ScriptedInputSource::PressGamepad(GamepadButton button) {
  _gamepadConnected = true;
  _pad.set(Index(button));
  _padTaps.set(Index(button));
}

void ScriptedInputSource::ReleaseGamepad(GamepadButton button) { _pad.reset(Index(button)); }

void ScriptedInputSource::SetAxis(std::string_view name, float value) {
  auto it = _virtualAxes.find(name);
  if (it == _virtualAxes.end()) it = _virtualAxes.emplace(std::string(name), 0.f).first;
  it->second = std::clamp(value, -1.f, 1.f);
}

void ScriptedInputSource::PressButton(std::string_view name) {
  std::string key(name);
  _buttons.insert(key);
  _buttonTaps.insert(key);
  _buttonReleasePending.erase(key);
}

void ScriptedInputSource::ReleaseButton(std::string_view name) {
  // Found by string_view first, then erased by iterator, which avoids building a string.
  if (auto it = _buttons.find(name); it != _buttons.end()) _buttons.erase(it);
  if (auto it = _buttonReleasePending.find(name); it != _buttonReleasePending.end()) _buttonReleasePending.erase(it);
}

void ScriptedInputSource::TapButton(std::string_view name) {
  PressButton(name);
  _buttonReleasePending.insert(std::string(name));
}

// Leaves the tap sets alone, so a press made since the last sample is still reported once. Fingers
// are marked lifted, not erased, so they end the same way as after TouchUp.
void ScriptedInputSource::ReleaseAll() {
  _keys.reset();
  _keyReleasePending.reset();
  _mouseButtons = 0;
  for (Finger& f : _fingers) f.lifted = true;
  _pad.reset();
  _axes.fill(0);
  _virtualAxes.clear();
  _buttons.clear();
  _buttonReleasePending.clear();
}

}  // namespace eng
