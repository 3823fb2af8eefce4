// Runs a requested navigation bake and advances every enabled NavMeshAgent by the fixed step.
// The app adds one: Engine::Instance().AddSystem(&navigationSystem). It drops a surface-baked mesh
// when its scene unloads.
#pragma once

#include "engine/core/Engine.h"

#include <vector>

namespace eng {

class NavMeshAgent;

class NavigationSystem final : public EngineSystem {
 public:
  void FixedStep() override;
  void SceneUnloading(Scene& scene) override;

 private:
  std::vector<NavMeshAgent*> _agents;  // the step's copy of the agents, kept between steps
};

}  // namespace eng
