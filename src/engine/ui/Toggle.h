// A check box or a member of a toggle group: a click flips isOn (a group may refuse to switch
// its last toggle off). The check graphic is shown while on. OnValueChanged tells the new value.
#pragma once

#include "engine/assets/Actions.h"
#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/ToggleGroup.h"

namespace eng {

class Toggle : public Selectable, public IPointerClickHandler {
 public:
  bool _isOn = false;
  ObjectRef<Graphic> _graphic;     // the check mark
  ObjectRef<ToggleGroup> _group;
  ActionList _onValueChanged;      // authored calls, given the new value unless they name one
  ENG_FIELDS_BASE(Selectable, _isOn, _graphic, _group, _onValueChanged)

  Event<bool> OnValueChanged;

  bool IsOn() const { return _isOn; }
  void SetIsOn(bool on);
  void SetIsOnWithoutNotify(bool on);
  void SetGroup(ToggleGroup* group);
  ToggleGroup* Group() const { return _group.Get(); }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnPointerClick(PointerEventData& e) override;

 private:
  friend class ToggleGroup;
  void Set(bool on, bool notify);
  void ShowGraphic();
  void Notify(bool on);
  ToggleGroup* _registeredGroup = nullptr;
};

}  // namespace eng
