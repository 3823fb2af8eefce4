// Lets a dropdown refuse some of its options: the open list's item toggles whose index is in
// indexesToDisable cannot be chosen. Entry 0 of the open list is the dropdown's item template, so
// option k is list entry k + 1. Lives on the dropdown's own object.
#pragma once

#include "engine/assets/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Dropdown.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Bravik::UI {

class DropDownController final : public eng::Component {
 public:
  std::vector<int32_t> indexesToDisable;  // list entries, the template being entry 0
  ENG_FIELDS(indexesToDisable)

  // Adds the list entry to (enable false) or removes it from the disabled ones; an open list
  // follows at once: the toggle becomes clickable or not, its canvas group alpha 1 or 0.
  void EnableOption(int32_t index, bool enable);
  // The first option with exactly that label; nothing when none has it.
  void EnableOption(const std::string& label, bool enable);

  void Awake() override;
  void OnDestroy() override;

 private:
  // Each time the list opens: every toggle whose entry is disabled is made unclickable.
  void ApplyToList();
  eng::Ref<eng::Dropdown> _dropdown;
  uint64_t _showToken = 0;
};

}  // namespace Bravik::UI
