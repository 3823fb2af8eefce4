// Scrolls its renderer's own material (main texture and "_BumpMap") by _scrollSpeed per second
// of game time: flowing water, lava, conveyor floors.
#pragma once

#include "engine/assets/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace eng {
class Material;
}

namespace LevelGeneration {

class MaterialOffsetAnimator final : public eng::Component {
 public:
  eng::Vec2 _scrollSpeed{1, 0};  // texture units per second
  ENG_FIELDS(_scrollSpeed)

  void Awake() override;
  void Update() override;

 private:
  eng::Material* _material = nullptr;
};

}  // namespace LevelGeneration
