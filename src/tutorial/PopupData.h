// A typed popup as a chapter authors it: shown through the popup manager on entry or exit,
// nothing when its type is `disabled`.
#pragma once

#include "engine/assets/Fields.h"
#include "ui/PopupTypes.h"

#include <string>

namespace Bravik::Tutorial {

struct PopupData {
  Bravik::UI::PopupTypes type = Bravik::UI::PopupTypes::disabled;
  std::string text;
  bool infinite = false;
  float lifetime = 3;  // seconds of real time
  ENG_FIELDS(type, text, infinite, lifetime)

  // Shows it (false when disabled or there is no popup manager); logs the type's name.
  bool Show() const;
  static const char* TypeName(Bravik::UI::PopupTypes type);
};

}  // namespace Bravik::Tutorial
