/*
 * Binds the physics component classes to the names by which TypeRegistry knows them.
 */
#include "engine/physics/PhysicsTypes.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"

namespace eng {

void RegisterPhysicsTypes() {
  auto& registry = TypeRegistry::Instance();
  // The strings are lookup keys for templates and scenes, so renaming a class must leave its
  // string unchanged.
  registry.RegisterComponent<BoxCollider>("BoxCollider");
  registry.RegisterComponent<SphereCollider>("SphereCollider");
  registry.RegisterComponent<CapsuleCollider>("CapsuleCollider");
  registry.RegisterComponent<MeshCollider>("MeshCollider");
  registry.RegisterComponent<RigidBody>("RigidBody");
}

}  // namespace eng
