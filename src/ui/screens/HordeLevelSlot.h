// One level of the horde picker: its number and a button that picks it.
#pragma once

#include "engine/assets/Fields.h"
#include "engine/assets/References.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

#include <cstdint>

namespace Bravik::UI {

class HordeLevelsUI;

class HordeLevelSlot final : public eng::Component {
 public:
  eng::ObjectRef<eng::Text> _levelNumber;
  eng::ObjectRef<eng::Button> _button;
  ENG_FIELDS(_levelNumber, _button)

  // Wires the button once.
  void Init(HordeLevelsUI& ui);
  void Setup(int32_t id, HordeLevelsUI& ui);
  void Select();
  int32_t Id() const { return _id; }

 private:
  int32_t _id = -1;
  eng::Ref<HordeLevelsUI> _ui;
  bool _init = false;
};

}  // namespace Bravik::UI
