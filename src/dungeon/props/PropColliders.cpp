/*
 * Gathers the colliders of the whole hierarchy, then disables each one; the components stay and
 * can be enabled again.
 */
#include "dungeon/props/PropColliders.h"

#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"

#include <vector>

namespace props {

void DisableColliders(eng::SceneObject& object) {
  std::vector<eng::Collider*> colliders;
  object.GetComponentsInChildren(colliders, true);
  for (eng::Collider* collider : colliders) collider->SetEnabled(false);
}

}  // namespace props
