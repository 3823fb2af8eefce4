// The horde level picker: a button per horde of the catalogue showing its number (id + 1);
// choosing one tells the horde spawner which horde to run and loads the horde scene.
#pragma once

#include "dungeon/HordesDatabase.h"
#include "engine/assets/Fields.h"
#include "engine/assets/References.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "ui/UIPanel.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Bravik::UI {

class HordeLevelSlot;

class HordeLevelsUI final : public eng::Component {
 public:
  eng::TemplateRef _slotTemplate;                // a HordeLevelSlot
  eng::ObjectRef<eng::SceneObject> _slotParent;  // where slots are made; this object when not set
  std::string _hordeScene;
  eng::AssetRef<HordesDatabase> _database;
  eng::Vec2 _slotStep{0};  // offset of each further slot from the template's place
  ENG_FIELDS(_slotTemplate, _slotParent, _hordeScene, _database, _slotStep)

  void SelectHorde(int32_t id);
  const std::vector<eng::Ref<HordeLevelSlot>>& Slots() const { return _slots; }

  void Awake() override;

 private:
  eng::Ref<UIPanel> _panel;
  std::vector<eng::Ref<HordeLevelSlot>> _slots;
};

}  // namespace Bravik::UI
