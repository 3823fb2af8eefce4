/*
 * Ties the three navigation component classes to the names that stored data uses, so changing a
 * string here breaks the lookup of data saved under it.
 */
#include "engine/navigation/NavigationTypes.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshSurface.h"
#include "engine/navigation/OffMeshLink.h"

namespace eng {

void RegisterNavigationTypes() {
  auto& registry = TypeRegistry::Instance();
  registry.RegisterComponent<NavMeshSurface>("NavMeshSurface");
  registry.RegisterComponent<NavMeshAgent>("NavMeshAgent");
  registry.RegisterComponent<OffMeshLink>("OffMeshLink");
}

}  // namespace eng
