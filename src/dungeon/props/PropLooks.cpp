/*
 * Reads and replaces the render side of a prop, with null meaning "keep what is there":
 * PrimitiveMesh returns null for no shape, and ApplyLook then leaves the mesh alone.
 */
#include "dungeon/props/PropLooks.h"

#include "engine/core/SceneObject.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

namespace props {

void ApplyLook(eng::SceneObject& object, std::shared_ptr<eng::Mesh> mesh, std::shared_ptr<eng::Material> material) {
  eng::MeshRenderer* renderer = object.GetComponentInChildren<eng::MeshRenderer>(true);
  if (!renderer) return;
  if (mesh) renderer->SetMesh(std::move(mesh));
  if (material) renderer->SetSharedMaterial(std::move(material));
}

// Looks at the object itself and not at its children, unlike ApplyLook.
eng::Vec3 RendererCenter(eng::SceneObject& object) {
  eng::MeshRenderer* renderer = object.GetComponent<eng::MeshRenderer>();
  return renderer ? renderer->WorldBounds().Center() : object.GetTransform().Position();
}

std::shared_ptr<eng::Material> MaterialOr(const eng::Material* asset, const eng::Color& fallback) {
  return asset ? eng::Material::Shared(asset) : eng::MeshRenderer::PlainMaterial(fallback);
}

// The number is cast as it stands, so it has to be a value of MeshRenderer::Primitive.
std::shared_ptr<eng::Mesh> PrimitiveMesh(int32_t shape) {
  if (shape == eng::MeshRenderer::None) return nullptr;
  return eng::MeshRenderer::PrimitiveMesh(static_cast<eng::MeshRenderer::Primitive>(shape), eng::Vec3(1));
}

}  // namespace props
