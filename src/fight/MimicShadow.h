// A cheap fake shadow: a copy of the caster's model drawn with a flat shadow material, mirrored
// upside down (scale y -1) and tilted along a fixed light direction, following the caster. The
// copy is made at the end of the first frame (Begin) and placed in every late update after
// (Render). MimicMeshShadow serves rigid models, MimicSkinnedShadow animated ones.
#pragma once

#include "core/IUpdateable.h"
#include "engine/assets/Fields.h"
#include "engine/assets/References.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Material.h"

namespace Bravik::FightSystem {

class MimicShadow : public eng::Component, public IUpdateable {
 public:
  eng::ObjectRef<eng::SceneObject> _caster;
  eng::Vec3 _lightDirection{0};  // Euler degrees
  eng::AssetRef<eng::Material> _material;
  ENG_FIELDS(_caster, _lightDirection, _material)

  bool Initialised() const { return _init; }
  // The copy of the caster's model (null before Begin).
  eng::Transform* Copy() const { return _copy.Get(); }

  virtual void Begin();
  virtual void Render();

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  // Without a game manager the engine's late frame drives it.
  void LateUpdate() override;

  void AddUpdateable() override;
  void RemoveUpdateable() override;
  void ManagedUpdate() override {}
  void ManagedFixedUpdate() override {}
  void ManagedLateUpdate() override;

 protected:
  // The shadow object takes the caster's pose, then turns by the light direction.
  void PositionShadow();
  // Copies the caster's hierarchy (names, local poses and mesh renderers only, drawn with the
  // shadow material) under the shadow object.
  eng::Transform& CopyCaster();

  bool _init = false;
  eng::Ref<eng::Transform> _copy;

 private:
  bool _inLoop = false;
};

}  // namespace Bravik::FightSystem
