// Shows the scene's typed popups: one preset window per PopupTypes value.
#pragma once

#include "engine/assets/Fields.h"
#include "engine/assets/References.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "ui/PopupTypes.h"

#include <map>
#include <string>
#include <vector>

namespace Bravik::UI {

class PopupWindow;

class PopupManager final : public eng::Component {
 public:
  static PopupManager* Instance() { return _instance; }

  std::vector<eng::ObjectRef<PopupWindow>> windowPresets;
  ENG_FIELDS(windowPresets)

  // The shown window, or null (logged) when no preset has that type.
  PopupWindow* ShowPopup(PopupTypes type, const std::string& text, bool infinite, float lifetime);

  void Awake() override;
  void OnDestroy() override;

 private:
  static inline PopupManager* _instance = nullptr;
  std::map<PopupTypes, eng::Ref<PopupWindow>> presetDict;
};

}  // namespace Bravik::UI
