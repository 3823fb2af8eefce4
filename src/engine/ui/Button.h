// A push button: OnClick fires when a press is released over it (no drag in between) while it
// is interactable. Press() does the same from code (the autoplay bot, tests, keyboard shortcuts).
#pragma once

#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace eng {

class Button : public Selectable, public IPointerClickHandler {
 public:
  Event<> OnClick;

  void Press();
  void OnPointerClick(PointerEventData& e) override;
};

}  // namespace eng
