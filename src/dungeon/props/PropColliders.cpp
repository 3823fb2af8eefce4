#include "dungeon/props/PropColliders.h"

#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"

#include <vector>

namespace props {

void DisableColliders(eng::SceneObject& object) {
  std::vector<eng::Collider*> colliders;
  object.GetComponents(colliders);
  for (eng::Collider* collider : colliders) collider->SetEnabled(false);
}

}  // namespace props
