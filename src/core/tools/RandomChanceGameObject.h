// A weighted table of scene object templates; nothing drawn gives null.
#pragma once

#include "core/tools/RandomChance.h"
#include "engine/assets/References.h"

namespace Bravik::Tools {

class RandomChanceGameObject : public RandomChance {
 public:
  struct GameObjectItem : Item {
    eng::TemplateRef _item;
    ENG_FIELDS_BASE(Item, _item)
  };

  const eng::Template* GetRandomItem() const;
  const std::vector<GameObjectItem>& Chances() const { return _chances; }

  ENG_FIELDS_BASE(RandomChance, _chances)

 private:
  std::vector<GameObjectItem> _chances;
};

}  // namespace Bravik::Tools
