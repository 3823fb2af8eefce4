/*
 * Enabling switches off the listed roots and remembers them; disabling switches the remembered
 * ones on again and empties the list for the next showing.
 */
#include "ui/HideRootsWhileShown.h"

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"

#include <algorithm>

namespace Bravik::UI {

void HideRootsWhileShown::OnEnable() {
  for (eng::Transform* root : eng::Engine::Instance().ActiveScene().Roots()) {
    eng::SceneObject& object = root->Owner();
    // Roots already off are not remembered, or OnDisable would switch on something hidden for
    // another reason.
    if (!object.ActiveSelf() || std::find(_roots.begin(), _roots.end(), object.Name()) == _roots.end()) continue;
    object.SetActive(false);
    _hidden.emplace_back(&object);
  }
}

// Objects of a scene left since are gone, and stay so.
void HideRootsWhileShown::OnDisable() {
  for (const eng::Ref<eng::SceneObject>& object : _hidden)
    if (object) object->SetActive(true);
  _hidden.clear();
}

}  // namespace Bravik::UI
