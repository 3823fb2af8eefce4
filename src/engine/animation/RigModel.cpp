/*
 * Creates a model's bones from its rig file when the object wakes or on an explicit Build, and
 * recognises a finished skeleton by the child's name.
 */
#include "engine/animation/RigModel.h"

#include "engine/animation/Animator.h"
#include "engine/animation/Rig.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

namespace eng {

void RigModel::Awake() {
  if (!_rig.empty()) Build();
}

Transform* RigModel::Skeleton() const {
  for (Transform* c : GetTransform().Children())
    if (c->Owner().Name() == Rig::kSkeleton) return c;
  return nullptr;
}

bool RigModel::Build() {
  // A skeleton already present ends the work here and leaves _loaded as it was.
  if (Skeleton()) return true;
  _loaded = Rig::Load(_rig);
  if (!_loaded) return false;
  _loaded->Build(GetTransform());
  if (Animator* a = GetComponent<Animator>()) a->Rebind();
  return true;
}

}  // namespace eng
