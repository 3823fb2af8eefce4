// One skill of the skills screen's offer (or of a skill row): its icon in a toggle, a lock shown
// while the skill is not unlocked and a mark once it is owned. Turning the toggle on selects it.
#pragma once

#include "engine/assets/Fields.h"
#include "engine/assets/References.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Toggle.h"

#include <cstdint>

namespace Bravik::UI {

class SkillsUI;

class SkillUISlot final : public eng::Component {
 public:
  eng::ObjectRef<eng::Toggle> _toggle;
  eng::ObjectRef<eng::Image> _icon;
  eng::ObjectRef<eng::SceneObject> _lock;
  eng::ObjectRef<eng::SceneObject> _purchased;
  ENG_FIELDS(_toggle, _icon, _lock, _purchased)

  // A negative id leaves the slot empty (hidden).
  void Setup(SkillsUI& skillsUI, int32_t id);
  void Select(bool selected);
  void Refresh();

  int32_t Id() const { return _id; }
  bool HasSkill() const { return _id >= 0; }
  eng::Toggle* Toggle() const { return _toggle.Get(); }

  void OnDestroy() override;

 private:
  void OnToggle(bool on);
  int32_t _id = -1;
  eng::Ref<SkillsUI> _skillsUI;
  eng::Ref<eng::Toggle> _listening;
};

}  // namespace Bravik::UI
