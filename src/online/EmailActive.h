// Keeps its own scene object switched on, whatever a screen transition does to it.
#pragma once

#include "engine/core/Component.h"

class EmailActive final : public eng::Component {
 public:
  void Update() override;
};
