/*
 * Makes the collision boxes of one surface and keeps them in step with its stored fields. Create
 * builds the objects of all three variants, SetParent hangs them under a holder, and
 * NormalizeStructure turns the fields into depth scales and active flags. A change to _enabled,
 * _relativeSize, _gapType or _gapShift therefore shows on the objects only after
 * NormalizeStructure has run. Before Create the object refs are empty and the other methods do
 * nothing.
 */
#include "dungeon/authoring/ColliderSettings.h"

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider.h"

namespace Bravik::Tools {
namespace {

eng::SceneObject& BoxObject(const std::string& name, const eng::Vec3& center, const eng::Vec3& size) {
  eng::SceneObject& o = eng::Engine::Instance().ActiveScene().CreateObject(name);
  eng::BoxCollider& box = o.AddComponent<eng::BoxCollider>();
  box.SetCenter(center);
  box.SetSize(size);
  return o;
}

// Position and rotation are set after parenting because both are relative to the new parent. The
// local scale is not set here, so callers that need one set it themselves.
void Place(eng::SceneObject* o, eng::Transform& parent, const eng::Vec3& position, const eng::Vec3& euler) {
  if (!o) return;
  o->GetTransform().SetParent(&parent, false);
  o->GetTransform().SetLocalPosition(position);
  o->GetTransform().SetLocalRotation(eng::Math::Euler(euler));
}

}  // namespace

// Overwrites the object refs, so an instance that already has objects needs Destroy first.
// _relativeSize returns to 1, while _angle, _gapType and _gapShift keep their values.
void ColliderSettings::Create(collisionType type, const std::string& name, const eng::Vec3& center,
                              const eng::Vec3& size, const ColliderPairSettings& pair, bool enabled) {
  _collisionType = type;
  _enabled = enabled;
  _relativeSize = 1;
  _collisionObject = &BoxObject(name, center, size);
  // Centred on its own origin, unlike the gap pair, so a depth scale shrinks it evenly from both
  // ends: depth 1 at scale 0.6 spans -0.3 to 0.3.
  _collisionObjectSidesGap = &BoxObject(name + "_sidesGap", eng::Vec3(0), size);
  eng::SceneObject& container = eng::Engine::Instance().ActiveScene().CreateObject(name + "_centerGap");
  // The centre at z 0.5 puts one end of a box of depth 1 on its object's origin, so scaling z
  // moves only the far end.
  eng::SceneObject& left = BoxObject("Left", {0, 0, 0.5f}, size);
  eng::SceneObject& right = BoxObject("Right", {0, 0, 0.5f}, size);
  Place(&left, container.GetTransform(), pair._leftOffset, pair._leftRotation);
  Place(&right, container.GetTransform(), pair._rightOffset, pair._rightRotation);
  _collisionObjectCenterGap._container = &container;
  _collisionObjectCenterGap._left = left.GetComponent<eng::BoxCollider>();
  _collisionObjectCenterGap._right = right.GetComponent<eng::BoxCollider>();
}

eng::BoxCollider* ColliderSettings::Collider() const {
  eng::SceneObject* o = _collisionObject.Get();
  return o ? o->GetComponent<eng::BoxCollider>() : nullptr;
}

void ColliderSettings::SetParent(eng::Transform& parent, const eng::Vec3& offset, const eng::Vec3& rotation,
                                 const SidesGapSettings& sides, const eng::Vec3& centerGapRotation) {
  Place(_collisionObject.Get(), parent, offset, rotation);
  Place(_collisionObjectSidesGap.Get(), parent, sides._offset, sides._rotation);
  if (eng::SceneObject* c = _collisionObjectCenterGap._container.Get()) {
    Place(c, parent, offset, centerGapRotation);
    // Half depth for the container: at _relativeSize 1 and no shift, each box of depth 1 covers
    // half a unit of the parent.
    _collisionObjectCenterGap._baseScale = {1, 1, 0.5f};
    c->GetTransform().SetLocalScale(_collisionObjectCenterGap._baseScale);
  }
}

void ColliderSettings::SetLayer(int32_t layer) {
  for (eng::SceneObject* o : {_collisionObject.Get(), _collisionObjectSidesGap.Get(), _collisionObjectCenterGap._container.Get()})
    if (o) o->SetLayer(layer);
  // The colliders of the pair sit on these child objects, not on the container, so they get the
  // layer themselves.
  for (eng::BoxCollider* b : {_collisionObjectCenterGap._left.Get(), _collisionObjectCenterGap._right.Get()})
    if (b) b->Owner().SetLayer(layer);
}

void ColliderSettings::Destroy() {
  // Left and Right are not listed because they are children of the gap container.
  for (eng::SceneObject* o : {_collisionObject.Get(), _collisionObjectSidesGap.Get(), _collisionObjectCenterGap._container.Get()})
    if (o) eng::Engine::Instance().DestroyImmediate(*o);
}

void ColliderSettings::NormalizeStructure() {
  for (eng::SceneObject* o : {_collisionObject.Get(), _collisionObjectSidesGap.Get()}) {
    if (!o) continue;
    eng::Vec3 s = o->GetTransform().LocalScale();
    s.z = _relativeSize;
    o->GetTransform().SetLocalScale(s);
  }
  eng::BoxCollider* left = _collisionObjectCenterGap._left.Get();
  eng::BoxCollider* right = _collisionObjectCenterGap._right.Get();
  if (left && right) {
    const eng::Vec3 l = left->GetTransform().LocalScale();
    // The shift moves depth from one box to the other and keeps their sum. With _relativeSize 0.6
    // and _gapShift 0.1 the scales are 0.8 and 0.4, which the container halves to 0.4 and 0.2.
    // Both stay positive while twice the shift is smaller than _relativeSize in magnitude.
    left->GetTransform().SetLocalScale({l.x, l.y, _relativeSize + 2 * _gapShift});
    right->GetTransform().SetLocalScale({l.x, l.y, _relativeSize - 2 * _gapShift});
  }
  if (eng::SceneObject* o = _collisionObject.Get()) o->SetActive(_enabled && _gapType == gapType::None);
  if (eng::SceneObject* o = _collisionObjectSidesGap.Get()) o->SetActive(_enabled && _gapType == gapType::Sides);
  if (eng::SceneObject* o = _collisionObjectCenterGap._container.Get()) o->SetActive(_enabled && _gapType == gapType::Center);
}

}  // namespace Bravik::Tools
