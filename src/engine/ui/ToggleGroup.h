// Keeps at most one of its toggles on (tabs, radio choices). With allowSwitchOff a toggle that is
// on may be switched off, leaving none on; otherwise clicking the one that is on keeps it on.
#pragma once

#include "engine/assets/Fields.h"
#include "engine/core/Component.h"

#include <vector>

namespace eng {

class Toggle;

class ToggleGroup final : public Component {
 public:
  bool _allowSwitchOff = false;
  ENG_FIELDS(_allowSwitchOff)

  void Register(Toggle* toggle);
  void Unregister(Toggle* toggle);
  // A member turned on: every other member turns off.
  void NotifyToggleOn(Toggle* toggle);
  bool AnyTogglesOn() const;
  std::vector<Toggle*> ActiveToggles() const;
  void SetAllTogglesOff();
  void OnDestroy() override;

 private:
  std::vector<Toggle*> _toggles;
};

}  // namespace eng
