// Runs a requested navigation bake and advances every enabled NavMeshAgent by the fixed step.
// The app adds one: Engine::Instance().AddSystem(&navigationSystem). It drops a surface-baked mesh
// when its scene unloads.
#pragma once

#include "engine/core/Engine.h"

namespace eng {

class NavigationSystem final : public EngineSystem {
 public:
  void FixedStep() override;
  void SceneUnloading(Scene& scene) override;
};

}  // namespace eng
