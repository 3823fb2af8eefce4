// What a skill of the catalogue is outside the fight code: its name, icon, description and kind,
// and the one way to give it to a character. The skill kinds (progression/skills, above the fight
// layer) derive from it; the catalogue (GameDatabase), the player's progression, move skill
// frames and the screens see skills only through this record.
#pragma once

#include "engine/assets/Asset.h"
#include "engine/assets/Fields.h"
#include "engine/ui/Sprite.h"
#include "progression/PlayerCatalogue.h"

#include <string>

namespace eng {
class SceneObject;
}

class SkillBase : public eng::Asset {
 public:
  using skillType = PlayerCatalogue::skillType;

  const std::string& Name() const { return _name; }
  const eng::Sprite& Icon() const { return _icon; }
  const std::string& Description() const { return _description; }
  virtual skillType SkillType() const { return skillType::Passive; }

  // Gives the skill to the fight character on `character` for `lifeTime` seconds (0 or less: for
  // good). A skill the character already runs is not given twice; an object without a fight
  // character is ignored.
  virtual void GiveTo(eng::SceneObject& character, float lifeTime) const = 0;

  std::string _name;
  eng::Sprite _icon;
  std::string _description;
  ENG_FIELDS(_name, _icon, _description)
};
