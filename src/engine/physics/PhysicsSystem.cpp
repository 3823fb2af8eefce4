/*
 * Forwards the engine's fixed step, or a caller's own step length, to the single PhysicsWorld
 * instance.
 */
#include "engine/physics/PhysicsSystem.h"

#include "engine/core/Time.h"
#include "engine/physics/PhysicsWorld.h"

namespace eng {

void PhysicsSystem::FixedStep() { PhysicsWorld::Instance().Step(Time::FixedDeltaTime()); }

void PhysicsSystem::Step(float seconds) { PhysicsWorld::Instance().Step(seconds); }

}  // namespace eng
