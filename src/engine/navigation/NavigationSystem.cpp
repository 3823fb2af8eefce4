/*
 * Settles a requested bake before moving agents, so they advance on the new mesh; a scene unload
 * cancels a waiting bake and clears a surface-baked mesh.
 */
#include "engine/navigation/NavigationSystem.h"

#include "engine/core/Time.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshWorld.h"

#include <algorithm>

namespace eng {

void NavigationSystem::FixedStep() {
  NavMeshWorld::Instance().Settle();
  // Agents may be disabled by what they cause; walk a copy.
  _agents.assign(NavMeshAgent::All().begin(), NavMeshAgent::All().end());
  const float dt = Time::FixedDeltaTime();
  // An earlier Advance may have removed this agent, so the live list is asked first.
  for (NavMeshAgent* a : _agents)
    if (std::find(NavMeshAgent::All().begin(), NavMeshAgent::All().end(), a) != NavMeshAgent::All().end())
      a->Advance(dt);
}

void NavigationSystem::SceneUnloading(Scene&) {
  NavMeshWorld& w = NavMeshWorld::Instance();
  w.pending = false;
  if (w.fromSurfaces) w.Clear();
}

}  // namespace eng
