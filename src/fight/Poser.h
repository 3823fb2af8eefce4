// Puts a model into the pose of a clip at a given time (menu portraits, frozen props).
#pragma once

#include "engine/animation/AnimationClip.h"
#include "engine/assets/Fields.h"
#include "engine/assets/References.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <vector>

namespace eng {
class MeshRenderer;
}

namespace Bravik::FightSystem {

class Poser final : public eng::Component {
 public:
  eng::AssetRef<eng::AnimationClip> _animation;
  float _time = 0;
  ENG_FIELDS(_animation, _time)

  // Samples the clip at `time` onto the model's bones; nothing for a model without renderers.
  void Pose(float time);
  float Time() const { return _time; }

 private:
  std::vector<eng::Ref<eng::MeshRenderer>> _renderers;
  bool _setup = false;
};

}  // namespace Bravik::FightSystem
