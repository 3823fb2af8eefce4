/*
 * Switches a model's renderers in two independent ways, each ignoring a call that changes nothing.
 * Visibility works on a list kept until Forget, while each flash gathers its own list together
 * with the materials to give back.
 */
#include "fight/ModelSkin.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

namespace Bravik::FightSystem {

void ModelSkin::Find(eng::Transform* model) {
  // A null model leaves _found false, so a later call can still search.
  if (_found || !model) return;
  _found = true;
  std::vector<eng::MeshRenderer*> renderers;
  model->Owner().GetComponentsInChildren<eng::MeshRenderer>(renderers, true);
  for (eng::MeshRenderer* renderer : renderers) _renderers.emplace_back(renderer);
}

void ModelSkin::SetVisible(eng::Transform* model, bool visible) {
  if (visible == _visible) return;
  _visible = visible;
  Find(model);
  for (const auto& renderer : _renderers)
    if (renderer) renderer->SetVisible(visible);
}

void ModelSkin::SetFlash(eng::Transform* model, bool on) {
  if (on == _flashing) return;
  _flashing = on;
  if (!on) {
    // The saved materials are moved out, which is why the list is emptied right after.
    for (Flashed& f : _flashed)
      if (f.renderer && f.renderer->SharedMaterials().size() == 1 && f.renderer->SharedMaterial() == FlashMaterial())
        f.renderer->SetSharedMaterials(std::move(f.materials));
    _flashed.clear();
    return;
  }
  if (!model) return;
  // Looked up afresh: a weapon picked up since the last hit flashes too.
  std::vector<eng::MeshRenderer*> renderers;
  model->Owner().GetComponentsInChildren<eng::MeshRenderer>(renderers, true);
  for (eng::MeshRenderer* renderer : renderers) {
    // Saved before the swap; afterwards the flash material itself would be stored as the original.
    _flashed.push_back({eng::Ref<eng::MeshRenderer>(renderer), renderer->SharedMaterials()});
    renderer->SetSharedMaterial(FlashMaterial());
  }
}

const std::shared_ptr<eng::Material>& ModelSkin::FlashMaterial() {
  // Built once, on first use; the pointer comparison in SetFlash relies on it staying the same
  // object.
  static const std::shared_ptr<eng::Material> flash = [] {
    auto material = std::make_shared<eng::Material>();
    material->_color = eng::Color{1, 0.96f, 0.9f, 1};
    material->_unlit = true;
    return material;
  }();
  return flash;
}

void ModelSkin::Forget() {
  // Ends a running flash first, while the old renderers are still known; switching off needs no
  // model.
  SetFlash(nullptr, false);
  _renderers.clear();
  _found = false;
  _visible = true;
}

}  // namespace Bravik::FightSystem
