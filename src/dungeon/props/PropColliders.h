// Physics-side helper of the props (see PropLooks.h for why it is apart).
#pragma once

namespace eng {
class SceneObject;
}

namespace props {
// Switches off the colliders of the object and its children (a broken prop blocks nothing).
void DisableColliders(eng::SceneObject& object);
}  // namespace props
