/*
 * Builds a lookup from popup type to preset window in Awake and shows windows through it, so
 * ShowPopup finds nothing before Awake has run.
 */
#include "ui/PopupManager.h"

#include "engine/core/Log.h"
#include "ui/PopupWindow.h"

namespace Bravik::UI {

void PopupManager::Awake() {
  if (!_instance) {
    _instance = this;
  } else {
    eng::Log::Warning("Multiple popup managers active");
  }
  for (const auto& preset : windowPresets) {
    if (!preset) continue;
    // The first preset listed for a type wins; later ones are logged and left out.
    if (presetDict.contains(preset->type)) {
      eng::Log::Warning("Multiple window presets for single type");
      continue;
    }
    presetDict.emplace(preset->type, preset.Get());
  }
}

void PopupManager::OnDestroy() {
  // A second manager must not clear the first one's registration.
  if (_instance == this) _instance = nullptr;
}

PopupWindow* PopupManager::ShowPopup(PopupTypes type, const std::string& text, bool infinite, float lifetime) {
  auto it = presetDict.find(type);
  if (it == presetDict.end() || !it->second) {
    eng::Log::Warning("Unable to find preset for chosen type of popup");
    return nullptr;
  }
  it->second->Show(text, infinite, lifetime);
  return it->second.Get();
}

}  // namespace Bravik::UI
