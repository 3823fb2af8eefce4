// A push button: OnClick fires when a press is released over it (no drag in between) while it
// is interactable. Press() does the same from code (the autoplay bot, tests, keyboard shortcuts).
#pragma once

#include "engine/assets/Actions.h"
#include "engine/assets/Fields.h"
#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace eng {

class Button : public Selectable, public IPointerClickHandler {
 public:
  Event<> OnClick;
  ActionList _onClick;  // authored calls, run after OnClick
  ENG_FIELDS_BASE(Selectable, _onClick)

  void Press();
  void OnPointerClick(PointerEventData& e) override;
};

}  // namespace eng
