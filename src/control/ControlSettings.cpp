/*
 * Applies the saved control preferences to the touch stick, the input rig and the on-screen
 * buttons, and converts fire bindings to and from the text they are stored as. Apply runs at Start
 * and again on each save attempt the save manager announces. Layout and opacity are computed from
 * a snapshot of the authored values, taken before the first change, so applying repeatedly does
 * not add up.
 */
#include "control/ControlSettings.h"

#include "engine/core/SceneObject.h"
#include "engine/input/InputNames.h"
#include "progression/SaveManager.h"

#include <algorithm>
#include <sstream>

namespace {

// `out` arrives holding the defaults and is overwritten slot by slot. Short or empty text leaves
// the remaining slots at their defaults, and surplus names are ignored.
template <class T, class Named>
std::array<T, eng::TouchInputRig::kFireCount> Parse(const std::string& stored,
                                                    std::array<T, eng::TouchInputRig::kFireCount> out, Named named) {
  std::istringstream in(stored);
  std::string name;
  for (size_t i = 0; i < out.size() && in >> name; ++i) named(name, out[i]);
  return out;
}

// Writes the names in slot order, separated by the whitespace Parse splits on, so a name must not
// contain a space itself.
template <class T, class Name>
std::string Join(const std::array<T, eng::TouchInputRig::kFireCount>& controls, Name name) {
  std::string out;
  for (const T& c : controls) {
    if (!out.empty()) out += ' ';
    out += name(c);
  }
  return out;
}

// Gives the slot its new control and hands the old one to whichever slot held the new one, so
// distinct bindings stay distinct. With A B C, putting C in slot 0 first makes A B A, then C B A.
// The slot must be overwritten last, because the loop still reads its old control. An index out of
// range changes nothing.
template <class T>
void Swap(std::array<T, eng::TouchInputRig::kFireCount>& bindings, int index, T control) {
  if (index < 0 || index >= int(bindings.size())) return;
  for (T& other : bindings)
    if (other == control) other = bindings[size_t(index)];
  bindings[size_t(index)] = control;
}

}  // namespace

ControlSettings::FireKeys ControlSettings::ParseKeys(const std::string& stored) {
  return Parse(stored, eng::TouchInputRig::kDefaultFireKeys, [](const std::string& name, eng::Key& key) {
    // An unknown name yields None, and the slot then keeps its default key.
    if (const eng::Key k = eng::KeyFromName(name); k != eng::Key::None) key = k;
  });
}

ControlSettings::FirePad ControlSettings::ParsePad(const std::string& stored) {
  return Parse(stored, eng::TouchInputRig::kDefaultFirePad,
               [](const std::string& name, eng::GamepadButton& button) { eng::GamepadButtonFromName(name, button); });
}

std::string ControlSettings::Format(const FireKeys& keys) {
  return Join(keys, [](eng::Key k) { return std::string(eng::KeyName(k)); });
}

std::string ControlSettings::Format(const FirePad& pad) {
  return Join(pad, [](eng::GamepadButton b) { return std::string(eng::GamepadButtonName(b)); });
}

void ControlSettings::Rebind(FireKeys& keys, int index, eng::Key key) { Swap(keys, index, key); }
void ControlSettings::Rebind(FirePad& pad, int index, eng::GamepadButton button) { Swap(pad, index, button); }

void ControlSettings::Start() {
  // Without a save manager nothing is subscribed and Apply returns at once, leaving the authored
  // controls as they are.
  if (SaveManager* save = SaveManager::Instance()) {
    save->OnSaveAttempt.Subscribe(this, &ControlSettings::Apply);
    _listening = true;
  }
  Apply();
}

void ControlSettings::OnDestroy() {
  if (SaveManager* save = SaveManager::Instance(); save && _listening) save->OnSaveAttempt.Unsubscribe(this, &ControlSettings::Apply);
}

void ControlSettings::Remember() {
  // A second snapshot would record positions already mirrored and take them for the authored ones.
  if (!_authored.empty()) return;
  auto keep = [this](eng::RectTransform* rt) {
    if (rt) _authored.push_back({rt, rt->_anchorMin, rt->_anchorMax, rt->Pivot(), rt->AnchoredPosition()});
  };
  if (eng::TouchStick* stick = _stick.Get()) keep(stick->GetComponent<eng::RectTransform>());
  if (eng::RectTransform* buttons = _buttons.Get()) {
    keep(buttons);
    for (eng::Transform* child : buttons->GetTransform().Children()) keep(child->Owner().GetComponent<eng::RectTransform>());
  }
  // A missing group still gets an entry, which keeps the indices in line with `_faded`.
  for (const auto& group : _faded) _authoredAlpha.push_back(group ? group->Alpha() : 1);
}

// Left-handed, every control sits where its mirror image across the screen's middle would.
void ControlSettings::Mirror(bool left) {
  // Works from the snapshot, not the current layout, so mirroring twice does not flip back.
  for (const Authored& a : _authored) {
    eng::RectTransform* rt = a.rect.Get();
    if (!rt) continue;
    if (!left) {
      rt->SetAnchors(a.anchorMin, a.anchorMax);
      rt->SetPivot(a.pivot);
      rt->SetAnchoredPosition(a.position);
      continue;
    }
    // Minimum and maximum trade places to stay in order: anchors 0.7 to 0.9 become 0.1 to 0.3.
    rt->SetAnchors({1 - a.anchorMax.x, a.anchorMin.y}, {1 - a.anchorMin.x, a.anchorMax.y});
    rt->SetPivot({1 - a.pivot.x, a.pivot.y});
    rt->SetAnchoredPosition({-a.position.x, a.position.y});
  }
}

void ControlSettings::Apply() {
  SaveManager* save = SaveManager::Instance();
  if (!save) return;
  SaveManager::Settings& prefs = save->PlayerSettingsPreferences();
  // Must come before anything below moves or fades a control.
  Remember();
  const float deadZone = float(std::clamp(prefs.StickDeadZone().Value, 0, 90)) / 100;
  if (eng::TouchStick* stick = _stick.Get()) {
    const int32_t mode = prefs.StickMode().Value;
    // A stored number outside 0 to 2 falls back to Floating rather than being cast to a mode that
    // does not exist.
    stick->_mode = mode >= 0 && mode <= 2 ? static_cast<eng::TouchStick::Mode>(mode) : eng::TouchStick::Mode::Floating;
    stick->_deadZone = deadZone;
  }
  if (eng::TouchInputRig* rig = GetComponent<eng::TouchInputRig>()) {
    rig->_deadZone = deadZone;
    rig->SetFireKeys(ParseKeys(prefs.KeyBindings().Value));
    rig->SetFirePad(ParsePad(prefs.PadBindings().Value));
  }
  const bool left = prefs.LeftHanded().Value;
  Mirror(left);
  // Has to follow Mirror, which resets this pivot on each call.
  if (eng::RectTransform* buttons = _buttons.Get()) {
    // Grown or shrunk from the screen's corner on the buttons' side, so they never leave it.
    buttons->SetPivot({left ? 0.f : 1.f, 0.f});
    const float size = std::clamp(prefs.ButtonSize().Value, 50, 200) / 100.f;
    buttons->GetTransform().SetLocalScale({size, size, 1});
  }
  // Scales the authored alpha instead of replacing it: 0.8 at 50 percent gives 0.4. The lower
  // limit of 10 percent keeps the setting from hiding the controls entirely.
  const float opacity = std::clamp(prefs.ButtonOpacity().Value, 10, 100) / 100.f;
  for (size_t i = 0; i < _faded.size() && i < _authoredAlpha.size(); ++i)
    if (eng::CanvasGroup* group = _faded[i].Get()) group->SetAlpha(_authoredAlpha[i] * opacity);
}
