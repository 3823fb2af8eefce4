// The fake shadow of an animated model: every late update each bone of the copy takes the pose of
// the caster's bone of the same name, so the shadow animates with the caster. Turns itself off
// once the caster is gone.
#pragma once

#include "engine/core/Ref.h"
#include "fight/MimicShadow.h"

#include <utility>
#include <vector>

namespace Bravik::FightSystem {

class MimicSkinnedShadow final : public MimicShadow {
 public:
  bool _localSpace = false;  // copy local poses instead of world poses
  ENG_FIELDS_BASE(MimicShadow, _localSpace)

  void Begin() override;
  void Render() override;

  // (copy transform, caster transform) pairs.
  const std::vector<std::pair<eng::Ref<eng::Transform>, eng::Ref<eng::Transform>>>& ChildMapping() const {
    return _childMapping;
  }

 private:
  std::vector<std::pair<eng::Ref<eng::Transform>, eng::Ref<eng::Transform>>> _childMapping;
};

}  // namespace Bravik::FightSystem
