/*
 * Logs the popup's type by name, then asks the popup manager to show it; a null popup from the
 * manager counts as not shown.
 */
#include "tutorial/PopupData.h"

#include "engine/core/Log.h"
#include "ui/PopupManager.h"

namespace Bravik::Tutorial {

const char* PopupData::TypeName(Bravik::UI::PopupTypes type) {
  using Bravik::UI::PopupTypes;
  switch (type) {
    case PopupTypes::disabled: return "disabled";
    case PopupTypes::tutorial: return "tutorial";
    case PopupTypes::boss_1: return "boss_1";
    case PopupTypes::boss_2: return "boss_2";
    case PopupTypes::boss_3: return "boss_3";
    case PopupTypes::level_load: return "level_load";
    case PopupTypes::level_load_finish: return "level_load_finish";
  }
  // Reached only by a value that matches no enumerator, such as one cast from an unknown number.
  return "unknown";
}

bool PopupData::Show() const {
  eng::Log::Info(TypeName(type));
  if (type == Bravik::UI::PopupTypes::disabled) return false;
  auto* popups = Bravik::UI::PopupManager::Instance();
  if (!popups) return false;
  return popups->ShowPopup(type, text, infinite, lifetime) != nullptr;
}

}  // namespace Bravik::Tutorial
