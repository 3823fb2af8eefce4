// Swaps shared materials on every renderer under an object: slot by slot, a slot holding from[k]
// gets to[k] (a null entry of either list means no swap for that index).
#pragma once

#include <memory>
#include <vector>

namespace eng {
class Material;
class SceneObject;
}  // namespace eng

namespace LevelGeneration {

// Returns the number of renderers changed.
int SwapSharedMaterials(eng::SceneObject& root, const std::vector<std::shared_ptr<eng::Material>>& from,
                        const std::vector<std::shared_ptr<eng::Material>>& to);

}  // namespace LevelGeneration
