/*
 * Turns a renderer's authored shape, colour and material files into meshes and materials on first
 * use, and answers where it is and how probes light it. Primitive meshes and plain materials come
 * from caches that live as long as the program, so equal requests share one object. Code may
 * replace the mesh or the materials at any time; the resolved flags then stop the authored values
 * from overwriting them. Own copies of materials are made only through Materials or GetMaterial,
 * tracked per slot in _ownCopy.
 */
#include "engine/render/MeshRenderer.h"

#include <algorithm>

#include "engine/core/Transform.h"
#include "engine/render/MeshBuilder.h"

#include <map>
#include <tuple>

namespace eng {

// The key holds all three sizes exactly, even those a shape ignores: spheres of size (1, 1, 1) and
// (1, 2, 1) are two cached meshes. The result is shared, so editing it changes every renderer that
// uses it.
std::shared_ptr<Mesh> MeshRenderer::PrimitiveMesh(Primitive shape, const Vec3& size) {
  static std::map<std::tuple<int, float, float, float>, std::shared_ptr<Mesh>> cache;
  const auto key = std::make_tuple(static_cast<int>(shape), size.x, size.y, size.z);
  auto it = cache.find(key);
  if (it != cache.end()) return it->second;
  std::shared_ptr<Mesh> mesh;
  switch (shape) {
    case Box: mesh = MeshBuilder::Box(size); break;
    case Sphere: mesh = MeshBuilder::Sphere(size.x * 0.5f); break;
    case Capsule: mesh = MeshBuilder::Capsule(size.x * 0.5f, size.y); break;
    case Cylinder: mesh = MeshBuilder::Cylinder(size.x * 0.5f, size.y); break;
    case Plane: mesh = MeshBuilder::Plane(size.x, size.z); break;
    case Quad: mesh = MeshBuilder::Quad(size.x, size.y); break;
    // None or an unknown number gives no mesh and is not cached.
    default: return nullptr;
  }
  cache.emplace(key, mesh);
  return mesh;
}

std::shared_ptr<Material> MeshRenderer::PlainMaterial(const Color& color) {
  static std::map<std::tuple<float, float, float, float>, std::shared_ptr<Material>> cache;
  const auto key = std::make_tuple(color.r, color.g, color.b, color.a);
  auto it = cache.find(key);
  if (it != cache.end()) return it->second;
  auto m = std::make_shared<Material>();
  m->_color = color;
  m->_transparent = color.a < 1;
  m->_lightProbes = true;
  cache.emplace(key, m);
  return m;
}

// Resolves once: later edits to `_mesh` or `_size` have no effect here.
const std::shared_ptr<Mesh>& MeshRenderer::GetMesh() const {
  if (!_meshResolved) {
    _meshResolved = true;
    if (!_meshPtr && _mesh != None) _meshPtr = PrimitiveMesh(static_cast<Primitive>(_mesh), _size);
  }
  return _meshPtr;
}

void MeshRenderer::SetMesh(std::shared_ptr<Mesh> mesh) {
  _meshPtr = std::move(mesh);
  // Set even for a null mesh, so that GetMesh does not bring the authored shape back.
  _meshResolved = true;
}

void MeshRenderer::ResolveMaterials() const {
  if (_materialsResolved) return;
  _materialsResolved = true;
  _shared.clear();
  // An unset reference stays as a null slot, which keeps slot numbers in line with submeshes;
  // MaterialFor puts plain white in its place.
  for (const auto& ref : _materials) _shared.push_back(Material::Shared(ref.Get()));
  if (_shared.empty()) _shared.push_back(PlainMaterial(_color));
}

const std::vector<std::shared_ptr<Material>>& MeshRenderer::SharedMaterials() const {
  ResolveMaterials();
  return _shared;
}

void MeshRenderer::SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials) {
  _shared = std::move(materials);
  _materialsResolved = true;
  // The new materials belong to others, so the next Materials call must copy them before they are
  // changed.
  _ownCopy.assign(_shared.size(), false);
}

std::shared_ptr<Material> MeshRenderer::SharedMaterial() const {
  const auto& m = SharedMaterials();
  return m.empty() ? nullptr : m[0];
}

void MeshRenderer::SetSharedMaterial(std::shared_ptr<Material> material) {
  // Resolving first keeps the other authored slots; a later resolve would clear the list and lose
  // the new material.
  ResolveMaterials();
  if (_shared.empty())
    _shared.push_back(std::move(material));
  else
    _shared[0] = std::move(material);
  _ownCopy.resize(_shared.size(), false);
  _ownCopy[0] = false;
}

// Gives every slot its own copy, not just the first, since it goes through Materials.
Material& MeshRenderer::GetMaterial() {
  Materials();
  return *_shared[0];
}

const std::vector<std::shared_ptr<Material>>& MeshRenderer::Materials() {
  ResolveMaterials();
  if (_shared.empty()) _shared.push_back(nullptr);
  _ownCopy.resize(_shared.size(), false);
  for (size_t i = 0; i < _shared.size(); ++i) {
    // A slot already copied is kept, so repeated calls return the same objects and earlier changes
    // to them survive.
    if (_ownCopy[i]) continue;
    _shared[i] = _shared[i] ? std::make_shared<Material>(*_shared[i]) : std::make_shared<Material>();
    _ownCopy[i] = true;
  }
  return _shared;
}

std::shared_ptr<Material> MeshRenderer::MaterialFor(int submesh) const {
  const auto& m = SharedMaterials();
  if (m.empty()) return PlainMaterial(Color{});
  // With 2 materials, submesh 2 and above use slot 1.
  const size_t i = submesh < static_cast<int>(m.size()) ? static_cast<size_t>(submesh) : m.size() - 1;
  return m[i] ? m[i] : PlainMaterial(Color{});
}

Bounds MeshRenderer::WorldBounds() const {
  const Transform& t = GetTransform();
  const auto& mesh = GetMesh();
  if (!mesh) return {t.Position(), t.Position()};
  const Mat4& m = t.LocalToWorld();
  const Vec3 lo = mesh->BoundsMin(), hi = mesh->BoundsMax();
  // Starts inside out, so the first corner sets both ends.
  Bounds b{Vec3(1e30f), Vec3(-1e30f)};
  for (int i = 0; i < 8; ++i) {
    // The bits of i pick the corner: i = 5 takes hi.x, lo.y, hi.z. All eight are needed because a
    // rotation can make any of them the extreme.
    const Vec3 corner{i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z};
    const Vec3 w = Vec3(m * Vec4(corner, 1));
    b.min = glm::min(b.min, w);
    b.max = glm::max(b.max, w);
  }
  return b;
}

Sphere MeshRenderer::BoundingSphere() const {
  const auto& mesh = GetMesh();
  if (!mesh) return GetTransform().BoundingSphere(Vec3(0), 0);
  const Vec3 center = (mesh->BoundsMin() + mesh->BoundsMax()) * 0.5f;
  // The radius is half the local box's diagonal: about 1.73 for a 2 x 2 x 2 box.
  return GetTransform().BoundingSphere(center, Math::Distance(mesh->BoundsMax(), center));
}

const SphericalHarmonicsL2* MeshRenderer::ProbeSample(const Vec3& position) const {
  const LightProbes& probes = LightProbes::Instance();
  // _probeRevision starts at 0 and the probes' revision at 1, so the first call always samples.
  // The size is checked only in here, so a mesh that grows in place is measured again at the next
  // move or probe change.
  if (_probeRevision != probes.Revision() || _probePosition != position) {
    const Vec3 size = WorldBounds().Size();
    _probeFound = std::max({size.x, size.y, size.z}) <= kMaxProbeLitSize && probes.Sample(position, _probeSample);
    _probeRevision = probes.Revision();
    _probePosition = position;
  }
  return _probeFound ? &_probeSample : nullptr;
}

}  // namespace eng
