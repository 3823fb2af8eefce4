// Render-side helpers shared by the breakable props, pickables and the pickable spawner.
#pragma once

#include "engine/core/Math.h"

#include <memory>

namespace eng {
class Material;
class Mesh;
class SceneObject;
}  // namespace eng

namespace props {
// Gives the first mesh renderer of `object` or its children the mesh and material that are set.
void ApplyLook(eng::SceneObject& object, std::shared_ptr<eng::Mesh> mesh, std::shared_ptr<eng::Material> material);
// The centre of the object's own renderer bounds (its position without a renderer).
eng::Vec3 RendererCenter(eng::SceneObject& object);
// The run-time material of an authored one, or a plain material of that colour without one.
std::shared_ptr<eng::Material> MaterialOr(const eng::Material* asset, const eng::Color& fallback);
// A shared procedural mesh of that primitive shape, unit sized; null for 0.
std::shared_ptr<eng::Mesh> PrimitiveMesh(int32_t shape);
}  // namespace props
