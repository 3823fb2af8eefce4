/*
 * Holds the code of both the toggle and its group, which work on each other's state. A toggle is
 * registered with its group only while enabled. Turning one on makes the group turn the other
 * registered ones off, and turning one off first asks whether another is still on.
 */
#include "engine/ui/Toggle.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ToggleGroup.h"

#include <algorithm>

namespace eng {

void Toggle::Awake() {
  Selectable::Awake();
  ShowGraphic();
}

void Toggle::OnEnable() {
  Selectable::OnEnable();
  SetGroup(_group.Get());
}

void Toggle::OnDisable() {
  Selectable::OnDisable();
  if (_registeredGroup) _registeredGroup->Unregister(this);
  // Only the registration is dropped; _group stays, so OnEnable can join again.
  _registeredGroup = nullptr;
}

void Toggle::SetGroup(ToggleGroup* group) {
  if (_registeredGroup && _registeredGroup != group) _registeredGroup->Unregister(this);
  _group = group;
  _registeredGroup = nullptr;
  if (group && IsActiveAndEnabled()) {
    group->Register(this);
    _registeredGroup = group;
    // A toggle that joins while on takes over from the member that was on.
    if (_isOn) group->NotifyToggleOn(this);
  }
}

void Toggle::ShowGraphic() {
  if (Graphic* g = _graphic.Get()) g->SetEnabled(_isOn);
}

void Toggle::Set(bool on, bool notify) {
  if (on == _isOn) return;
  // The group's last toggle that is on stays on unless the group allows none.
  ToggleGroup* group = _registeredGroup;
  if (!on && group && !group->_allowSwitchOff && IsActiveAndEnabled()) {
    bool otherOn = false;
    // With A alone on, switching A off is refused; if B is on as well, it goes through.
    for (Toggle* t : group->ActiveToggles()) otherOn = otherOn || t != this;
    if (!otherOn) return;
  }
  _isOn = on;
  ShowGraphic();
  // The others hear that they are off before this toggle's own listeners hear that it is on.
  if (on && group) group->NotifyToggleOn(this);
  if (notify) Notify(_isOn);
}

void Toggle::SetIsOn(bool on) { Set(on, true); }
void Toggle::SetIsOnWithoutNotify(bool on) { Set(on, false); }

void Toggle::OnPointerClick(PointerEventData&) {
  if (IsInteractable()) SetIsOn(!_isOn);
}

void ToggleGroup::Register(Toggle* toggle) {
  if (std::find(_toggles.begin(), _toggles.end(), toggle) == _toggles.end()) _toggles.push_back(toggle);
}

void ToggleGroup::Unregister(Toggle* toggle) { std::erase(_toggles, toggle); }

void Toggle::Notify(bool on) {
  OnValueChanged.Invoke(on);
  _onValueChanged.Invoke(ActionArgument::Of(on));
}

void ToggleGroup::NotifyToggleOn(Toggle* toggle) {
  // A copy, because listeners called in the loop may register or unregister toggles.
  const std::vector<Toggle*> members = _toggles;
  for (Toggle* t : members)
    if (t != toggle && t->_isOn) {
      t->_isOn = false;
      t->ShowGraphic();
      // Sent even when the toggle that came on was set without notifying.
      t->Notify(false);
    }
}

bool ToggleGroup::AnyTogglesOn() const {
  return std::any_of(_toggles.begin(), _toggles.end(), [](const Toggle* t) { return t->_isOn; });
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
  std::vector<Toggle*> out;
  for (Toggle* t : _toggles)
    if (t->_isOn) out.push_back(t);
  return out;
}

void ToggleGroup::SetAllTogglesOff() {
  const bool allow = _allowSwitchOff;
  // Lifted for the loop, since Set would otherwise refuse to switch off the last one.
  _allowSwitchOff = true;
  const std::vector<Toggle*> members = _toggles;
  for (Toggle* t : members) t->SetIsOn(false);
  _allowSwitchOff = allow;
}

void ToggleGroup::OnDestroy() {
  // Keeps a toggle that outlives the group from unregistering through a dangling pointer.
  for (Toggle* t : _toggles) t->_registeredGroup = nullptr;
  _toggles.clear();
}

}  // namespace eng
