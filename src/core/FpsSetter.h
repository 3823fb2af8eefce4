// Sets the target frame rate when its scene starts: the player's frame cap, or the scene's
// default without a save manager.
#pragma once

#include "engine/assets/Fields.h"
#include "engine/core/Component.h"

#include <cstdint>

class FpsSetter final : public eng::Component {
 public:
  void Start() override;

  int32_t _defaultFps = 60;
  ENG_FIELDS(_defaultFps)
};
