// The fake shadow of a rigid model; a static one is placed once and never follows.
#pragma once

#include "fight/MimicShadow.h"

namespace Bravik::FightSystem {

class MimicMeshShadow final : public MimicShadow {
 public:
  bool _static = false;
  ENG_FIELDS_BASE(MimicShadow, _static)

  void Begin() override;
  void Render() override;
};

}  // namespace Bravik::FightSystem
