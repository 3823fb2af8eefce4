// Draws a mesh with an array of materials (one per submesh; the last one repeats). Visibility is
// the component's enabled flag (and its object's activity): SetVisible(false) hides it and the
// hidden renderer costs nothing to draw.
//
// Authored: `_mesh` picks a procedural shape sized by `_size`, `_materials` names material files.
// Without material files, `_color` gives a plain lit material (shared by every renderer of that
// colour, so they batch) that the level's light probes light. Code can instead call SetMesh and SetSharedMaterials.
#pragma once

#include "engine/core/Bounds.h"
#include "engine/assets/Fields.h"
#include "engine/assets/References.h"
#include "engine/core/Component.h"
#include "engine/render/LightProbes.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderList.h"

#include <memory>
#include <vector>

namespace eng {

class MeshRenderer final : public Component {
 public:
  enum Primitive : int32_t { None = 0, Box = 1, Sphere = 2, Capsule = 3, Cylinder = 4, Plane = 5, Quad = 6 };

  int32_t _mesh = None;
  // Box: the size. Sphere: x is the diameter. Capsule, cylinder: x diameter, y height.
  // Plane: x by z. Quad: x by y.
  Vec3 _size{1, 1, 1};
  std::vector<AssetRef<Material>> _materials;
  Color _color{1, 1, 1, 1};
  bool _castShadows = true;
  bool _receiveShadows = true;
  ENG_FIELDS(_mesh, _size, _materials, _color, _castShadows, _receiveShadows)

  static const std::vector<MeshRenderer*>& AllVisible() { return RenderList<MeshRenderer>::Instance().Items(); }

  // A shared procedural mesh (built once per shape and size).
  static std::shared_ptr<Mesh> PrimitiveMesh(Primitive shape, const Vec3& size);
  // A shared plain material of one colour, lit by light probes.
  static std::shared_ptr<Material> PlainMaterial(const Color& color);

  const std::shared_ptr<Mesh>& GetMesh() const;
  void SetMesh(std::shared_ptr<Mesh> mesh);

  // The shared material array: changing a shared material changes every renderer using it.
  const std::vector<std::shared_ptr<Material>>& SharedMaterials() const;
  void SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials);
  std::shared_ptr<Material> SharedMaterial() const;
  void SetSharedMaterial(std::shared_ptr<Material> material);
  // This renderer's own copy of its first material (made on first call), like a material
  // instance: changing it changes this renderer only.
  Material& GetMaterial();
  // Own copies of every slot.
  const std::vector<std::shared_ptr<Material>>& Materials();
  // The material drawn for a submesh (the last slot repeats; a plain white one when empty).
  std::shared_ptr<Material> MaterialFor(int submesh) const;

  bool Visible() const { return IsActiveAndEnabled(); }
  void SetVisible(bool visible) { SetEnabled(visible); }

  // The mesh bounds in world space (axis-aligned box around the transformed local box).
  Bounds WorldBounds() const;
  // A world sphere sure to hold the mesh, found without building the stale world matrices of a
  // moving hierarchy (see Transform::BoundingSphere): cheap enough to test every renderer a
  // frame before the exact bounds of the few that pass. No mesh: a point at the position.
  eng::Sphere BoundingSphere() const;

  // The level's light probes sampled at `position`, kept until the renderer moves or the probes
  // change (most props never move). Null when no probe is laid out, or when the mesh is wider
  // than kMaxProbeLitSize: one sample cannot light a whole floor, which keeps the per-pixel lights.
  // The sample is the renderer's own and changes with it.
  const SphericalHarmonicsL2* ProbeSample(const Vec3& position) const;
  static constexpr float kMaxProbeLitSize = 4;  // world units, the largest side of the bounds

  void OnEnable() override { RenderList<MeshRenderer>::Instance().Add(this); }
  void OnDisable() override { RenderList<MeshRenderer>::Instance().Remove(this); }

 private:
  friend class RenderList<MeshRenderer>;
  void ResolveMaterials() const;

  int32_t _listIndex = -1;
  mutable std::shared_ptr<Mesh> _meshPtr;
  mutable bool _meshResolved = false;
  mutable std::vector<std::shared_ptr<Material>> _shared;
  mutable bool _materialsResolved = false;
  std::vector<bool> _ownCopy;
  mutable uint64_t _probeRevision = 0;
  mutable Vec3 _probePosition{0};
  mutable bool _probeFound = false;
  mutable SphericalHarmonicsL2 _probeSample;
};

}  // namespace eng
