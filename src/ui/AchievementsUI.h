// The achievements screen: the platform's "show achievements" request opens this panel, which
// lists every achievement of the catalogue with its name and how far the player has come (a
// trophy and "Unlocked" once reached). Rows are made from a row template under the list, afresh
// each opening.
#pragma once

#include "engine/assets/Fields.h"
#include "engine/assets/References.h"
#include "engine/core/Component.h"
#include "progression/AchievementsManager.h"

#include <cstdint>
#include <string>

namespace Bravik::UI {

class UIPanel;

class AchievementsUI final : public eng::Component {
 public:
  eng::AssetRef<Achievements::AchievementsManager> _catalogue;
  eng::ObjectRef<UIPanel> _panel;
  eng::ObjectRef<eng::SceneObject> _list;  // the rows' parent
  eng::TemplateRef _rowTemplate;            // with texts "Name" and "Progress", image "Icon"
  float _rowSpacing = 70;                   // distance between rows, reference units
  ENG_FIELDS(_catalogue, _panel, _list, _rowTemplate, _rowSpacing)

  // Fills the list from the service and opens the panel.
  void Show();
  // "Unlocked", or the percent reached ("40%").
  static std::string ProgressText(double percent, bool unlocked);

  void Awake() override;
  void OnDestroy() override;

 private:
  void ClearRows();
  uint64_t _token = 0;
};

}  // namespace Bravik::UI
