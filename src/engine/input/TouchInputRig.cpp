/*
 * Answers queries for named axes and buttons by combining keyboard, gamepad, on-screen controls
 * and the scripted values in the input system's current sample. Enabled rigs form a stack whose
 * last entry is the active one. Button edges compare the live state with _heldBefore: EndFrame
 * records the held buttons in _pendingBefore, and the next AfterLatch swaps that in, then eases
 * the keyboard axes.
 */
#include "engine/input/TouchInputRig.h"

#include "engine/input/InputSystem.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace eng {

namespace {

std::vector<TouchInputRig*> g_rigs;  // enabled rigs, most recent last

constexpr std::array<const char*, 6> kFireNames{"Fire1", "Fire2", "Fire3", "Fire4", "Fire5", "Fire6"};

int FireIndex(std::string_view name) {
  for (size_t i = 0; i < kFireNames.size(); ++i)
    if (name == kFireNames[i]) return int(i);
  return -1;
}

// The larger magnitude wins and a tie keeps a: Strongest(0.5, -0.8) is -0.8.
float Strongest(float a, float b) { return std::abs(b) > std::abs(a) ? b : a; }

// With riseRate 3 and dt 0.1, going from 0 towards 1 gives 0.3; going from -0.5 towards 1 drops to
// 0 first and also gives 0.3.
float Step(float current, float target, float riseRate, float fallRate, float dt) {
  if (target == 0) return Math::MoveTowards(current, 0, fallRate * dt);
  if (current * target < 0) current = 0;  // reversing snaps through zero
  return Math::MoveTowards(current, target, riseRate * dt);
}

}  // namespace

std::string_view TouchInputRig::FireName(int index) {
  return index >= 0 && index < kFireCount ? kFireNames[size_t(index)] : std::string_view{};
}

TouchInputRig* TouchInputRig::Active() { return g_rigs.empty() ? nullptr : g_rigs.back(); }

void TouchInputRig::OnEnable() {
  // Erasing first prevents a double entry and moves a re-enabled rig to the top.
  std::erase(g_rigs, this);
  g_rigs.push_back(this);
  // A button still held when the rig comes back is not a fresh press.
  _smoothH = _smoothV = 0;
  // Drops a snapshot left from before the rig was disabled; otherwise the next AfterLatch would
  // swap it over the one made below.
  _pendingReady = false;
  Snapshot(_heldBefore);
}

void TouchInputRig::OnDisable() {
  std::erase(g_rigs, this);
  _touchAxes.clear();
  // A control still held at this point may release later; ReleaseTouchButton then finds no entry
  // and does nothing.
  _touchButtons.clear();
}

float TouchInputRig::KeyboardAxis(std::string_view name) const {
  const InputSystem* in = InputSystem::Current();
  if (!in || !_keyboard) return 0;
  // Each side counts once however many of its keys are down, and opposite sides cancel: A with D
  // gives 1 - 1 = 0.
  auto pair = [in](Key neg1, Key neg2, Key pos1, Key pos2) {
    return float(in->Key(pos1) || in->Key(pos2)) - float(in->Key(neg1) || in->Key(neg2));
  };
  if (name == "Horizontal") return pair(Key::A, Key::LeftArrow, Key::D, Key::RightArrow);
  if (name == "Vertical") return pair(Key::S, Key::DownArrow, Key::W, Key::UpArrow);
  return 0;
}

float TouchInputRig::GamepadAxis(std::string_view name) const {
  const InputSystem* in = InputSystem::Current();
  if (!in || !_gamepad || !in->GamepadConnected()) return 0;
  auto stick = [this](float v) {
    const float m = std::abs(v);
    if (m <= _deadZone) return 0.f;
    // Rescales the range beyond the dead zone to start at 0, so the value does not jump at its
    // edge: with a dead zone of 0.2, a stick at 0.6 gives 0.4 / 0.8 = 0.5. The 1e-4 floor keeps
    // the divisor positive if the dead zone is set to 1 or more.
    return std::copysign(std::min(1.f, (m - _deadZone) / std::max(1e-4f, 1 - _deadZone)), v);
  };
  if (name == "Horizontal")
    return Strongest(stick(in->GamepadAxis(GamepadAxis::LeftX)),
                     float(in->GamepadButton(GamepadButton::DPadRight)) - float(in->GamepadButton(GamepadButton::DPadLeft)));
  if (name == "Vertical")
    return Strongest(stick(in->GamepadAxis(GamepadAxis::LeftY)),
                     float(in->GamepadButton(GamepadButton::DPadUp)) - float(in->GamepadButton(GamepadButton::DPadDown)));
  return 0;
}

bool TouchInputRig::KeyboardButton(std::string_view name) const {
  const InputSystem* in = InputSystem::Current();
  const int i = FireIndex(name);
  // The test i >= 0 must come before the array access, since names other than Fire1 to Fire6 give
  // -1.
  return in && _keyboard && i >= 0 && _fireKeys[size_t(i)] != Key::None && in->Key(_fireKeys[size_t(i)]);
}

bool TouchInputRig::GamepadButton(std::string_view name) const {
  const InputSystem* in = InputSystem::Current();
  const int i = FireIndex(name);
  // Count means unbound and must be ruled out before the query: it lies outside the button bitset,
  // whose test() would throw.
  return in && _gamepad && i >= 0 && in->GamepadConnected() && _firePad[size_t(i)] != eng::GamepadButton::Count &&
         in->GamepadButton(_firePad[size_t(i)]);
}

float TouchInputRig::Combined(std::string_view name, bool smoothed) const {
  if (!IsActiveAndEnabled()) return 0;
  float v = 0;
  // Easing replaces only the keyboard's share. The other sources are merged below at full value,
  // so a stick at 1 beats a keyboard value still at 0.3.
  if (smoothed && name == "Horizontal")
    v = _smoothH;
  else if (smoothed && name == "Vertical")
    v = _smoothV;
  else
    v = KeyboardAxis(name);
  v = Strongest(v, GamepadAxis(name));
  if (auto it = _touchAxes.find(name); it != _touchAxes.end()) v = Strongest(v, it->second);
  if (const InputSystem* in = InputSystem::Current())
    if (auto it = in->Now().axes.find(name); it != in->Now().axes.end()) v = Strongest(v, it->second);
  // Limits whatever a scripted source supplied; touch values were already clamped when stored.
  return std::clamp(v, -1.f, 1.f);
}

float TouchInputRig::GetAxis(std::string_view name) const { return Combined(name, true); }
float TouchInputRig::GetAxisRaw(std::string_view name) const { return Combined(name, false); }

bool TouchInputRig::GetButton(std::string_view name) const {
  if (!IsActiveAndEnabled()) return false;
  if (KeyboardButton(name) || GamepadButton(name)) return true;
  if (auto it = _touchButtons.find(name); it != _touchButtons.end() && it->second > 0) return true;
  const InputSystem* in = InputSystem::Current();
  return in && in->Now().buttons.contains(name);
}

bool TouchInputRig::GetButtonDown(std::string_view name) const {
  if (!GetButton(name)) return false;
  auto it = _heldBefore.find(name);
  // A name with no entry counts as not held before, so its first press is still an edge.
  return it == _heldBefore.end() || !it->second;
}

bool TouchInputRig::GetButtonUp(std::string_view name) const {
  // A rig that is off reports no release, even for a button held last frame.
  if (!IsActiveAndEnabled() || GetButton(name)) return false;
  auto it = _heldBefore.find(name);
  return it != _heldBefore.end() && it->second;
}

void TouchInputRig::SetTouchAxis(std::string_view name, float value) {
  auto it = _touchAxes.find(name);
  // A std::string is built only for a new name; std::less<> lets the map search by string_view.
  if (it == _touchAxes.end()) it = _touchAxes.emplace(std::string(name), 0.f).first;
  it->second = std::clamp(value, -1.f, 1.f);
}

void TouchInputRig::PressTouchButton(std::string_view name) {
  auto it = _touchButtons.find(name);
  if (it == _touchButtons.end()) it = _touchButtons.emplace(std::string(name), 0).first;
  ++it->second;
}

void TouchInputRig::ReleaseTouchButton(std::string_view name) {
  // Surplus releases are ignored, so the count cannot go negative and swallow a later press.
  if (auto it = _touchButtons.find(name); it != _touchButtons.end() && it->second > 0) --it->second;
}

void TouchInputRig::Snapshot(std::map<std::string, bool, std::less<>>& out) const {
  // Names are rewritten in place and those not seen this time read as not held, so the map
  // keeps its nodes from frame to frame.
  for (auto& [n, held] : out) held = false;
  auto record = [&](std::string_view n) {
    if (auto it = out.find(n); it != out.end())
      it->second = GetButton(n);
    else
      out.emplace(std::string(n), GetButton(n));
  };
  for (const char* n : kFireNames) record(n);
  for (const auto& [n, count] : _touchButtons) record(n);
  // Only scripted names held now are listed; one released since keeps the false set at the top.
  if (const InputSystem* in = InputSystem::Current())
    for (const auto& n : in->Now().buttons) record(n);
}

void TouchInputRig::EndFrame() {
  // Becomes "last frame" only at the next latch, so the frame's own edges stay readable until then.
  Snapshot(_pendingBefore);
  _pendingReady = true;
}

void TouchInputRig::AfterLatch(float dt) {
  // If two latches run with no EndFrame between them, the older state stays in force.
  if (_pendingReady) {
    _heldBefore.swap(_pendingBefore);
    _pendingReady = false;
  }
  // Reads the keys of the new sample, so it must run after the sources are polled. At the default
  // rate of 3, a full press takes a third of a second to reach 1.
  _smoothH = Step(_smoothH, KeyboardAxis("Horizontal"), _sensitivity, _gravity, dt);
  _smoothV = Step(_smoothV, KeyboardAxis("Vertical"), _sensitivity, _gravity, dt);
}

}  // namespace eng
