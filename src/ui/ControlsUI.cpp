/*
 * Steps through the control settings on button clicks and captures new key and gamepad bindings.
 * Awake draws the labels and subscribes the buttons; a click on a setting writes into the settings
 * held by SaveManager, and Changed then redraws and asks for a save. A capture spans frames: the
 * click marks one index as waiting, and Update polls the input until something is pressed or
 * Escape ends the wait. Labels are drawn from the stored settings and the two capture indices, so
 * both must be up to date before ShowChoices runs.
 */
#include "ui/ControlsUI.h"

#include "control/ControlSettings.h"
#include "engine/input/InputNames.h"
#include "engine/input/InputSystem.h"
#include "progression/SaveManager.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>

namespace Bravik::UI {

namespace {

SaveManager::Settings* StoredSettings() {
  SaveManager* save = SaveManager::Instance();
  return save ? &save->PlayerSettingsPreferences() : nullptr;
}

// The choice after the one nearest to `current`, wrapping round.
template <class T, size_t N>
T NextChoice(const T (&choices)[N], T current) {
  // The strict comparison keeps the earlier choice on a tie: a dead zone of 25 is as far from 20
  // as from 30, so 20 counts as nearest and 30 comes next.
  size_t nearest = 0;
  for (size_t i = 1; i < N; ++i)
    if (std::abs(choices[i] - current) < std::abs(choices[nearest] - current)) nearest = i;
  return choices[(nearest + 1) % N];
}

// Rounds instead of cutting, since a part such as 0.15 times 100 need not land exactly on 15 in
// floating point.
std::string Percent(float part) { return std::to_string(static_cast<int>(std::lround(part * 100))) + "%"; }

void SetText(const eng::ObjectRef<eng::Text>& text, const std::string& value) {
  if (eng::Text* t = text.Get()) t->SetText(value);
}

constexpr const char* kWaiting = "PRESS...";

// Binds `control` to Fire<index+1> in the stored bindings.
template <class Bindings, class Control>
void Bind(SaveableString& stored, Bindings (*parse)(const std::string&), int index, Control control) {
  // The index counts from zero, so 0 is Fire1; the stored string is parsed and written back whole.
  Bindings bindings = parse(stored.Value);
  ControlSettings::Rebind(bindings, index, control);
  stored.Value = ControlSettings::Format(bindings);
}

}  // namespace

void ControlsUI::Awake() {
  ShowChoices();
  Listen(true);
}

void ControlsUI::OnDisable() { StopCapture(); }

void ControlsUI::OnDestroy() { Listen(false); }

void ControlsUI::Listen(bool listen) {
  // Old subscriptions go first, so a repeated Listen(true) cannot make one click step twice. The
  // handlers hold `this`, which is why OnDestroy has to pass through here as well.
  for (auto& [button, token] : _listeners)
    if (eng::Button* b = button.Get()) b->OnClick.Unsubscribe(token);
  _listeners.clear();
  if (!listen) return;
  auto on = [this](const eng::ObjectRef<eng::Button>& ref, auto handler) {
    if (eng::Button* b = ref.Get()) _listeners.emplace_back(b, b->OnClick.Subscribe(handler));
  };
  on(_stickModeButton, [this] { NextStickMode(); });
  on(_deadZoneButton, [this] { NextDeadZone(); });
  on(_handButton, [this] { NextHand(); });
  on(_buttonSizeButton, [this] { NextButtonSize(); });
  on(_opacityButton, [this] { NextOpacity(); });
  on(_uiScaleButton, [this] { NextUiScale(); });
  for (size_t i = 0; i < _keyButtons.size(); ++i) on(_keyButtons[i], [this, i] { CaptureKey(int(i)); });
  for (size_t i = 0; i < _padButtons.size(); ++i) on(_padButtons[i], [this, i] { CapturePad(int(i)); });
}

void ControlsUI::ShowChoices() {
  SaveManager::Settings* s = StoredSettings();
  if (!s) return;
  static constexpr const char* kModes[] = {"STICK: FLOATING", "STICK: FIXED", "STICK: STATIONARY"};
  const int32_t mode = s->StickMode().Value;
  // A stored mode outside 0 to 2 is shown with the first label, which keeps the array access in
  // range.
  SetText(_stickModeText, kModes[mode >= 0 && mode < 3 ? mode : 0]);
  SetText(_deadZoneText, "DEAD ZONE: " + Percent(float(s->StickDeadZone().Value) / 100));
  SetText(_handText, s->LeftHanded().Value ? "HAND: LEFT" : "HAND: RIGHT");
  SetText(_buttonSizeText, "BUTTON SIZE: " + Percent(float(s->ButtonSize().Value) / 100));
  SetText(_opacityText, "OPACITY: " + Percent(float(s->ButtonOpacity().Value) / 100));
  // UiScaleFactor is passed on as a fraction, unlike the whole percents above that are divided by
  // 100.
  SetText(_uiScaleText, "UI SCALE: " + Percent(s->UiScaleFactor()));
  const auto keys = ControlSettings::ParseKeys(s->KeyBindings().Value);
  const auto pad = ControlSettings::ParsePad(s->PadBindings().Value);
  for (size_t i = 0; i < _keyTexts.size() && i < keys.size(); ++i)
    SetText(_keyTexts[i], int(i) == _captureKey ? kWaiting : std::string(eng::KeyName(keys[i])));
  for (size_t i = 0; i < _padTexts.size() && i < pad.size(); ++i)
    SetText(_padTexts[i], int(i) == _capturePad ? kWaiting : std::string(eng::GamepadButtonName(pad[i])));
}

// Stored with the next dated save, which is not forced; the save request applies it.
void ControlsUI::Changed() {
  ShowChoices();
  if (SaveManager* save = SaveManager::Instance()) save->SaveInteral(false, true);
}

void ControlsUI::NextStickMode() {
  if (SaveManager::Settings* s = StoredSettings()) s->StickMode().Value = (s->StickMode().Value + 1) % 3;
  Changed();
}

void ControlsUI::NextDeadZone() {
  if (SaveManager::Settings* s = StoredSettings()) s->StickDeadZone().Value = NextChoice(kDeadZones, s->StickDeadZone().Value);
  Changed();
}

void ControlsUI::NextHand() {
  if (SaveManager::Settings* s = StoredSettings()) s->LeftHanded().Value = !s->LeftHanded().Value;
  Changed();
}

void ControlsUI::NextButtonSize() {
  if (SaveManager::Settings* s = StoredSettings()) s->ButtonSize().Value = NextChoice(kButtonSizes, s->ButtonSize().Value);
  Changed();
}

void ControlsUI::NextOpacity() {
  if (SaveManager::Settings* s = StoredSettings()) s->ButtonOpacity().Value = NextChoice(kOpacities, s->ButtonOpacity().Value);
  Changed();
}

void ControlsUI::NextUiScale() {
  if (SaveManager::Settings* s = StoredSettings())
    s->UiScale().Value = NextChoice(SaveManager::Settings::kUiScales, s->UiScale().Value);
  Changed();
}

void ControlsUI::CaptureKey(int index) {
  _captureKey = index;
  // At most one capture waits at a time; Update looks at the key index first and would hold back a
  // gamepad capture left set.
  _capturePad = -1;
  ShowChoices();
}

void ControlsUI::CapturePad(int index) {
  _capturePad = index;
  _captureKey = -1;
  ShowChoices();
}

void ControlsUI::StopCapture() {
  // With nothing waiting there is nothing to redraw. Ending a capture changes no setting, so this
  // calls ShowChoices and not Changed.
  if (_captureKey < 0 && _capturePad < 0) return;
  _captureKey = _capturePad = -1;
  ShowChoices();
}

void ControlsUI::Update() {
  const eng::InputSystem* in = eng::InputSystem::Current();
  SaveManager::Settings* s = StoredSettings();
  if (!in || !s || (_captureKey < 0 && _capturePad < 0)) return;
  // Tested ahead of both capture branches, so Escape on the keyboard also ends a wait for a
  // gamepad button.
  if (in->KeyDown(eng::Key::Escape)) {
    StopCapture();
    return;
  }
  if (_captureKey >= 0) {
    // Starts at 1, so key value 0 is never bound. If several keys are down, the lowest value wins.
    for (size_t k = 1; k < eng::kKeyCount; ++k) {
      const auto key = static_cast<eng::Key>(k);
      if (key == eng::Key::Escape || !in->KeyDown(key)) continue;
      Bind(s->KeyBindings(), &ControlSettings::ParseKeys, _captureKey, key);
      // Cleared before Changed redraws, or the label would still show the waiting text instead of
      // the new key.
      _captureKey = -1;
      Changed();
      return;
    }
    return;
  }
  for (size_t b = 0; b < eng::kGamepadButtonCount; ++b) {
    const auto button = static_cast<eng::GamepadButton>(b);
    if (!in->GamepadButtonDown(button)) continue;
    Bind(s->PadBindings(), &ControlSettings::ParsePad, _capturePad, button);
    _capturePad = -1;
    Changed();
    return;
  }
}

void ControlsUI::LateUpdate() {
  eng::RectTransform* window = _window.Get();
  eng::RectTransform* parent = window ? window->ParentRect() : nullptr;
  if (!parent) return;
  const eng::Vec2 room = parent->Size();
  const eng::Vec2 size = window->_sizeDelta;
  if (size.x <= 0 || size.y <= 0) return;
  // The 1 in the list stops the window from growing: 800 by 600 in a room of 400 by 600 gives
  // min(1, 0.5, 1), so both axes scale by 0.5.
  const float fit = std::min({1.f, room.x / size.x, room.y / size.y});
  window->GetTransform().SetLocalScale({fit, fit, 1});
}

}  // namespace Bravik::UI
