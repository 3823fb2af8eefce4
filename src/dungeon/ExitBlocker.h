// A barrier that seals a room's doorway while its waves fight: its blocking collider is part of
// its authored object and blocks while the object is on. Stopping lets its particles fade for
// timeToDisable seconds before the object switches itself off.
#pragma once

#include "engine/assets/Fields.h"
#include "engine/assets/References.h"
#include "engine/core/Component.h"
#include "engine/render/ParticleSystem.h"

#include <vector>

namespace LevelGeneration {

class ExitBlocker final : public eng::Component {
 public:
  float timeToDisable = 1;  // seconds visible after BlockerStop
  std::vector<eng::ObjectRef<eng::ParticleSystem>> particles;
  float timer = 0;          // seconds left before switching off
  bool isDisabling = false;
  ENG_FIELDS(timeToDisable, particles)

  // Switches the barrier on and plays its particles.
  void BlockerStart();
  // Stops the particles' emission and switches the barrier off after timeToDisable.
  void BlockerStop();

  void Update() override;
};

}  // namespace LevelGeneration
