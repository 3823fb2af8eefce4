/*
 * Builds live collider objects under the generator's object from the authored spaces and props.
 * Build clears the earlier result, adds one built entry for each authored one, copies the
 * description across, and finishes by normalising and layering everything. The authored lists are
 * only read; the objects belong to the entries of _built and _builtProps. Those are vectors, so a
 * reference returned by an add method holds only until the next add or remove on the same list.
 */
#include "dungeon/authoring/CollisionGenerator.h"

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"

#include <cmath>

namespace Bravik::Tools {
namespace {

eng::SceneObject& NewObject(const char* name, eng::Transform* parent = nullptr) {
  return eng::Engine::Instance().ActiveScene().CreateObject(name, parent);
}

// Offsets are in the holder's local units: this box sits half a unit up and half a unit forward.
const SidesGapSettings kLayoutA{{0, 0.5f, 0.5f}, {0, 0, 0}, {0.5f, 1, 1}};
// Turned 90 degrees about the vertical axis, with no forward offset.
const SidesGapSettings kLayoutB{{0, 0.5f, 0}, {0, 90, 0}, {0.5f, 1, 1}};

}  // namespace

void CollisionGenerator::OnEnable() {
  if (Owner().Tag() != "EditorOnly") Owner().SetTag("EditorOnly");
}

CollisionSettings& CollisionGenerator::AddCollisionSettings() {
  eng::Transform& root = GetTransform();
  eng::SceneObject& container = NewObject("Container", &root);
  eng::SceneObject& scaler = NewObject("Scaler");
  eng::SceneObject& connected = NewObject("ConnectedContainer", &container.GetTransform());
  connected.GetTransform().SetLocalPosition({0, 0, 1});
  CollisionSettings settings;
  settings.Create(container, scaler, connected);
  _built.push_back(std::move(settings));
  CollisionSettings& s = _built.back();
  // Called on the stored element, so the reference returned below is to the entry that Build goes
  // on to fill in.
  s.AttachSurfaces(kLayoutA, kLayoutB);
  return s;
}

// Destroys the objects before dropping the entry that refers to them. Later spaces move down by
// one, so an id kept by a caller may then name another space. An index out of range is ignored.
void CollisionGenerator::RemoveCollisionSettings(int index) {
  if (index < 0 || index >= static_cast<int>(_built.size())) return;
  _built[static_cast<size_t>(index)].DestroySettings();
  _built.erase(_built.begin() + index);
}

PropCollider& CollisionGenerator::AddProp() { return AddProp(eng::Vec3(0), eng::Vec3(0), true, nullptr, nullptr); }

// A null collider is replaced by a new object; a given one is taken over, its object moved under
// the prop's container with its own position and rotation reset. Both shapes exist for every prop,
// so changing _mode needs only NormalizeStructure and no new objects.
PropCollider& CollisionGenerator::AddProp(const eng::Vec3& position, const eng::Vec3& rotation, bool localPosition,
                                          eng::BoxCollider* boxCollider, eng::CapsuleCollider* capsuleCollider) {
  eng::SceneObject& container = NewObject("Container");
  if (!boxCollider) boxCollider = &NewObject("Box").AddComponent<eng::BoxCollider>();
  if (!capsuleCollider) capsuleCollider = &NewObject("Capsule").AddComponent<eng::CapsuleCollider>();
  PropCollider prop;
  prop._mode = PropCollider::mode::Box;
  prop._container = &container;
  prop._box = boxCollider;
  prop._capsule = capsuleCollider;
  for (eng::Transform* t : {&boxCollider->GetTransform(), &capsuleCollider->GetTransform()}) {
    t->SetParent(&container.GetTransform(), false);
    t->SetLocalPosition(eng::Vec3(0));
    t->SetLocalRotation(eng::Quat(1, 0, 0, 0));
  }
  // Parented before placing, because the local branch below is relative to the generator; the
  // other branch takes world values.
  container.GetTransform().SetParent(&GetTransform(), false);
  if (localPosition) {
    container.GetTransform().SetLocalPosition(position);
    container.GetTransform().SetLocalRotation(eng::Math::Euler(rotation));
  } else {
    container.GetTransform().SetPositionAndRotation(position, eng::Math::Euler(rotation));
  }
  _builtProps.push_back(prop);
  return _builtProps.back();
}

void CollisionGenerator::RemoveProp(int index) {
  if (index < 0 || index >= static_cast<int>(_builtProps.size())) return;
  // The container may already be gone; the entry is removed either way.
  if (eng::SceneObject* c = _builtProps[static_cast<size_t>(index)]._container.Get())
    eng::Engine::Instance().DestroyImmediate(*c);
  _builtProps.erase(_builtProps.begin() + index);
}

// Removes from the end, so no remaining entry has to shift.
void CollisionGenerator::ClearAll() {
  while (!_built.empty()) RemoveCollisionSettings(static_cast<int>(_built.size()) - 1);
  while (!_builtProps.empty()) RemoveProp(static_cast<int>(_builtProps.size()) - 1);
}

void CollisionGenerator::SetLayers(int32_t terrain, int32_t obstacle) {
  for (CollisionSettings& s : _built) s.SetLayer(terrain, obstacle);
  for (PropCollider& p : _builtProps) {
    if (p._container) p._container->SetLayer(obstacle);
    if (p._box) p._box->Owner().SetLayer(obstacle);
    if (p._capsule) p._capsule->Owner().SetLayer(obstacle);
  }
}

// Applies the stored modes and surface fields to the objects. Props whose container no longer
// exists are dropped first, which can shift the indices of the props after them.
void CollisionGenerator::NormalizeStructure() {
  for (CollisionSettings& s : _built) s.NormalizeStructure();
  std::erase_if(_builtProps, [](const PropCollider& p) { return !p._container; });
  for (PropCollider& p : _builtProps) {
    if (p._box) p._box->Owner().SetActive(p._mode == PropCollider::mode::Box);
    if (p._capsule) p._capsule->Owner().SetActive(p._mode == PropCollider::mode::Capsule);
  }
}

// The scaler's local scale is the size of the space. An unknown id or a missing scaler gives a
// zero vector, not an error.
eng::Vec3 CollisionGenerator::GetCollisionScale(int id) const {
  if (id < 0 || id >= static_cast<int>(_built.size())) return eng::Vec3(0);
  const eng::Transform* s = _built[static_cast<size_t>(id)].Scaler();
  return s ? s->LocalScale() : eng::Vec3(0);
}

void CollisionGenerator::ScaleCollision(int id, const eng::Vec3& size) {
  if (id < 0 || id >= static_cast<int>(_built.size())) return;
  if (eng::Transform* s = _built[static_cast<size_t>(id)].Scaler()) s->SetLocalScale(size);
}

// Drops the sign of each component, so (-4, 3, 2) becomes (4, 3, 2); zero stays zero.
eng::Vec3 CollisionGenerator::NormalsCollider(const eng::Vec3& size) {
  return {std::abs(size.x), std::abs(size.y), std::abs(size.z)};
}

// ClearAll first also makes indices line up: each pass adds exactly one space, so the built index
// equals the authored one and _connectedTo can be used directly on _built.
void CollisionGenerator::Build() {
  ClearAll();
  for (size_t i = 0; i < _colliders.size(); ++i) {
    const CollisionSettings& authored = _colliders[i];
    CollisionSettings& s = AddCollisionSettings();
    const int id = static_cast<int>(_built.size()) - 1;
    s._name = authored._name;
    s._height = authored._height;
    s._connectedTo = authored._connectedTo;
    eng::Transform& container = s.Container()->GetTransform();
    const int32_t follows = authored._connectedTo;
    // Only an earlier space can be followed, since later ones are not built yet. For space 2, a
    // _connectedTo of 0 or 1 joins it to that space, while -1, 2 or 5 falls back to its authored
    // position and yaw.
    if (follows >= 0 && follows < id) {
      // A following space starts where the one it follows ends, turned like it.
      const eng::Transform* end = _built[static_cast<size_t>(follows)].ConnectedContainer();
      // Normalised before its end is read below. Its size, slope and surfaces were already copied
      // in an earlier pass, and `end` points to the live transform, so it shows whatever this call
      // changes.
      _built[static_cast<size_t>(follows)].NormalizeStructure();
      container.SetPositionAndRotation(end->Position(), end->Rotation());
      // Keeps the stored position in the generator's space, although the container was placed with
      // world values.
      s._position = container.LocalPosition();
    } else {
      s.SetPosition(authored._position);
      container.SetLocalRotation(eng::Math::Euler(eng::Vec3(0, authored._yaw, 0)));
    }
    s._yaw = authored._yaw;
    s._size = NormalsCollider(authored._size);
    // Sets the scaler itself; the _size assigned above is only the stored copy.
    ScaleCollision(id, s._size);
    s.Angle(authored._angle);
    // The order must match the indices of Surfaces: floor, left, right, front, rear.
    const ColliderSettings* from[] = {&authored._floor, &authored._leftWall, &authored._rightWall, &authored._frontWall,
                                      &authored._rearWall};
    for (int k = 0; k < 5; ++k) {
      // Copied field by field because the built surface also holds refs to its own objects, which
      // assigning the whole authored surface would overwrite.
      ColliderSettings& surface = *s.Surfaces(k);
      surface._enabled = from[k]->_enabled;
      surface._relativeSize = from[k]->_relativeSize;
      surface._angle = from[k]->_angle;
      surface._gapType = from[k]->_gapType;
      surface._gapShift = from[k]->_gapShift;
    }
  }
  for (const PropCollider& authored : _props) {
    PropCollider& p = AddProp(authored._position, authored._rotation, true, nullptr, nullptr);
    // AddProp starts every prop as a box; the mode set here takes effect in NormalizeStructure
    // below.
    p._mode = authored._mode;
    p._box->SetCenter(authored._boxCenter);
    p._box->SetSize(NormalsCollider(authored._boxSize));
    p._capsule->SetCenter(authored._capsuleCenter);
    p._capsule->SetRadius(authored._capsuleRadius);
    p._capsule->SetHeight(authored._capsuleHeight);
  }
  // Runs after all fields are copied, since it is what switches the right variants and prop shapes
  // on.
  NormalizeStructure();
  SetLayers(_terrainLayer, _obstacleLayer);
}

}  // namespace Bravik::Tools
