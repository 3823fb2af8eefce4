/*
 * Switches a model's renderers together, searching for them on the first real change and keeping
 * that list until Forget.
 */
#include "fight/ModelSkin.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/MeshRenderer.h"

namespace Bravik::FightSystem {

void ModelSkin::SetVisible(eng::Transform* model, bool visible) {
  // `_visible` starts true, so showing a model that was not hidden costs no search.
  if (visible == _visible) return;
  _visible = visible;
  if (!_found && model) {
    _found = true;
    std::vector<eng::MeshRenderer*> renderers;
    model->Owner().GetComponentsInChildren<eng::MeshRenderer>(renderers, true);
    for (eng::MeshRenderer* renderer : renderers) _renderers.emplace_back(renderer);
  }
  for (const auto& renderer : _renderers)
    if (renderer) renderer->SetVisible(visible);
}

void ModelSkin::Forget() {
  _renderers.clear();
  _found = false;
  _visible = true;
}

}  // namespace Bravik::FightSystem
