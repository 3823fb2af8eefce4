/*
 * Drives a fake shadow from one late-update entry point: the first call runs Begin, later ones run
 * Render. While enabled, the shadow is driven by the game manager's loop if a manager exists, and
 * otherwise by the engine's LateUpdate; `_inLoop` keeps the two from both running it.
 */
#include "fight/MimicShadow.h"

#include "core/GameManager.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/MeshRenderer.h"

#include <memory>

namespace Bravik::FightSystem {

namespace {
std::shared_ptr<eng::Material> Borrowed(const eng::Material* material) {
  // The material is an asset that outlives the scene: share it without owning it.
  return std::shared_ptr<eng::Material>(std::shared_ptr<void>(), const_cast<eng::Material*>(material));
}

void CopyInto(const eng::Transform& source, eng::Transform& target, const std::shared_ptr<eng::Material>& material) {
  if (const eng::MeshRenderer* renderer = source.Owner().GetComponent<eng::MeshRenderer>()) {
    eng::MeshRenderer& copy = target.Owner().AddComponent<eng::MeshRenderer>();
    copy.SetMesh(renderer->GetMesh());
    if (material)
      copy.SetSharedMaterial(material);
    else
      copy.SetSharedMaterials(renderer->SharedMaterials());
    // Otherwise the flat copy would throw and receive real shadows of its own.
    copy._castShadows = false;
    copy._receiveShadows = false;
  }
  for (const eng::Transform* child : source.Children()) {
    eng::SceneObject& object = target.Owner().GetScene()->CreateObject(child->Owner().Name(), &target);
    eng::Transform& t = object.GetTransform();
    t.SetLocalPosition(child->LocalPosition());
    t.SetLocalRotation(child->LocalRotation());
    t.SetLocalScale(child->LocalScale());
    if (!child->Owner().ActiveSelf()) object.SetActive(false);
    CopyInto(*child, t, material);
  }
}
}  // namespace

void MimicShadow::OnEnable() { AddUpdateable(); }

void MimicShadow::OnDisable() { RemoveUpdateable(); }

void MimicShadow::OnDestroy() { RemoveUpdateable(); }

void MimicShadow::AddUpdateable() {
  GameManager* manager = GameManager::Instance();
  if (!manager || _inLoop) return;
  manager->AddUpdateable(this);
  _inLoop = true;
}

// Clearing the flag makes a second call harmless, as when OnDestroy follows OnDisable.
void MimicShadow::RemoveUpdateable() {
  if (GameManager* manager = GameManager::Instance(); manager && _inLoop) manager->RemoveUpdateable(this);
  _inLoop = false;
}

void MimicShadow::LateUpdate() {
  if (!_inLoop) ManagedLateUpdate();
}

void MimicShadow::ManagedLateUpdate() {
  if (!_init) {
    // Set before Begin, so the copy is attempted just once: the caster must be assigned before the
    // first late update.
    _init = true;
    Begin();
    return;
  }
  Render();
}

void MimicShadow::Begin() { GetTransform().SetLocalScale(eng::Vec3(1, -1, 1)); }

void MimicShadow::Render() { PositionShadow(); }

void MimicShadow::PositionShadow() {
  eng::SceneObject* caster = _caster.Get();
  if (!caster) return;
  eng::Transform& t = GetTransform();
  t.SetPosition(caster->GetTransform().Position());
  // Multiplying on the right applies the tilt in the caster's own axes.
  t.SetRotation(caster->GetTransform().Rotation() * eng::Math::Euler(_lightDirection));
}

eng::Transform& MimicShadow::CopyCaster() {
  eng::SceneObject& copy = Owner().GetScene()->CreateObject(_caster->Name(), &GetTransform());
  // The root copy gets renderers but no pose, because the shadow object above it already carries
  // the caster's position and rotation.
  CopyInto(_caster->GetTransform(), copy.GetTransform(), _material ? Borrowed(_material.Get()) : nullptr);
  _copy = &copy.GetTransform();
  return copy.GetTransform();
}

}  // namespace Bravik::FightSystem
