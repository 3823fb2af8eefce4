/*
 * Replaces shared materials slot by slot across a hierarchy and writes back just the renderers
 * where a slot matched.
 */
#include "dungeon/MaterialSwap.h"

#include "engine/core/SceneObject.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

namespace LevelGeneration {

int SwapSharedMaterials(eng::SceneObject& root, const std::vector<std::shared_ptr<eng::Material>>& from,
                        const std::vector<std::shared_ptr<eng::Material>>& to) {
  std::vector<eng::MeshRenderer*> renderers;
  root.GetComponentsInChildren(renderers, true);
  int changed = 0;
  for (eng::MeshRenderer* r : renderers) {
    std::vector<std::shared_ptr<eng::Material>> slots = r->SharedMaterials();
    bool swapped = false;
    for (auto& slot : slots)
      for (size_t k = 0; k < from.size() && k < to.size(); ++k)
        if (to[k] && from[k] && slot == from[k]) {
          // Leaving at the first match keeps a slot from being swapped twice: with from {A, B} and
          // to {B, C}, a slot holding A ends as B, not C.
          slot = to[k];
          swapped = true;
          break;
        }
    if (!swapped) continue;
    r->SetSharedMaterials(std::move(slots));
    ++changed;
  }
  return changed;
}

}  // namespace LevelGeneration
