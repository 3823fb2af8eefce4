// Steps the physics world in the engine's fixed step: pushes moved Transforms, advances dynamic
// bodies by Time::FixedDeltaTime(), writes their poses back, then calls OnTriggerEnter and
// OnTriggerExit. The app adds one: Engine::Instance().AddSystem(&physicsSystem).
#pragma once

#include "engine/core/Engine.h"

namespace eng {

class PhysicsSystem final : public EngineSystem {
 public:
  void FixedStep() override;
  // Steps once by `seconds` outside the engine's frame (tools, tests).
  static void Step(float seconds);
};

}  // namespace eng
