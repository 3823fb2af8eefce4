/*
 * Stores local position, rotation and scale, and derives world values through the parent chain.
 * Local setters end in MarkDirty, which spreads staleness downwards, and LocalToWorld rebuilds the
 * matrix when it is next read. World setters convert into parent space and then use the local
 * ones. SetParent also keeps the root lists, the owning scene and the active state in step with
 * the new parent.
 */
#include "engine/core/Transform.h"

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"

#include <algorithm>

namespace eng {

Transform::~Transform() = default;

void Transform::MarkDirty() {
  // A stale transform's descendants are stale already (a world pose is only computed after its
  // parent's), so the walk stops there.
  if (_dirty) return;
  // Listeners hear only the step from fresh to stale: two moves with no matrix read between them
  // notify once.
  _dirty = true;
  for (TransformListener* l : _listeners) l->OnTransformChanged(*this);
  for (Transform* c : _children) c->MarkDirty();
}

const Mat4& Transform::LocalToWorld() const {
  if (_dirty) {
    // A point is scaled, then rotated, then moved: with scale 2, no rotation and position (5, 0,
    // 0), the point (1, 0, 0) becomes (7, 0, 0).
    Mat4 local = glm::translate(Mat4(1), _localPosition) * glm::mat4_cast(_localRotation) * glm::scale(Mat4(1), _localScale);
    // Asking the parent first refreshes every stale ancestor, which keeps the rule MarkDirty
    // relies on.
    _localToWorld = _parent ? _parent->LocalToWorld() * local : local;
    _dirty = false;
  }
  return _localToWorld;
}

Mat4 Transform::WorldToLocal() const { return glm::inverse(LocalToWorld()); }

Vec3 Transform::Position() const { return Vec3(LocalToWorld()[3]); }

void Transform::SetPosition(const Vec3& position) {
  // With an unrotated, unscaled parent at x = 10, a world x of 12 is stored as a local x of 2.
  SetLocalPosition(_parent ? Vec3(_parent->WorldToLocal() * Vec4(position, 1)) : position);
}

// Built from the quaternions rather than the matrix, so scale cannot distort it.
Quat Transform::Rotation() const { return _parent ? _parent->Rotation() * _localRotation : _localRotation; }

void Transform::SetRotation(const Quat& rotation) {
  SetLocalRotation(_parent ? glm::inverse(_parent->Rotation()) * rotation : rotation);
}

void Transform::SetPositionAndRotation(const Vec3& position, const Quat& rotation) {
  SetPosition(position);
  SetRotation(rotation);
}

// Multiplies per axis, so skew from a rotated child under a non-uniformly scaled parent is not
// represented.
Vec3 Transform::LossyScale() const { return _parent ? _parent->LossyScale() * _localScale : _localScale; }

void Transform::SetLocalPosition(const Vec3& position) {
  _localPosition = position;
  MarkDirty();
}

void Transform::SetLocalRotation(const Quat& rotation) {
  // Normalizing stops rounding errors from building up over repeated Rotate calls.
  _localRotation = glm::normalize(rotation);
  MarkDirty();
}

void Transform::SetLocalScale(const Vec3& scale) {
  _localScale = scale;
  MarkDirty();
}

void Transform::LookAt(const Vec3& worldPoint, const Vec3& up) {
  const Vec3 d = worldPoint - Position();
  // A target at almost the same position gives no usable direction, so the rotation is kept.
  if (Math::SqrMagnitude(d) > Math::Epsilon) SetRotation(Math::LookRotation(d, up));
}

Vec3 Transform::TransformPoint(const Vec3& p) const { return Vec3(LocalToWorld() * Vec4(p, 1)); }
// The zero fourth component drops the translation but keeps rotation and scale.
Vec3 Transform::TransformVector(const Vec3& v) const { return Vec3(LocalToWorld() * Vec4(v, 0)); }
Vec3 Transform::InverseTransformPoint(const Vec3& p) const { return Vec3(WorldToLocal() * Vec4(p, 1)); }

void Transform::DetachFromParent() {
  if (_parent) {
    auto& siblings = _parent->_children;
    // Relies on this transform being in the list whenever _parent is set; CreateObject and
    // SetParent write both sides.
    siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    _parent = nullptr;
  } else if (Scene* scene = Owner().GetScene()) {
    scene->RemoveRoot(*this);
  }
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == _parent) return;
  for (Transform* p = parent; p; p = p->_parent)
    if (p == this) return;  // would make a cycle
  // The world pose must be read before the links change, since it depends on the old parent.
  const Vec3 position = Position();
  const Quat rotation = Rotation();
  const Vec3 scale = LossyScale();
  Scene* oldScene = Owner().GetScene();
  // Runs while the owner still points to the old scene, so a root leaves the right root list.
  DetachFromParent();
  _parent = parent;
  if (parent) {
    parent->_children.push_back(this);
    Scene* newScene = parent->Owner().GetScene();
    if (newScene != oldScene && newScene && oldScene) oldScene->MoveTree(Owner(), *newScene);
  } else if (oldScene) {
    oldScene->AddRoot(*this);
  }
  // MarkDirty returns early on a stale transform. Clearing the flag forces the walk, so listeners
  // hear of the new parent even if the old pose was never read.
  _dirty = false;
  MarkDirty();
  if (worldPositionStays) {
    SetPosition(position);
    SetRotation(rotation);
    const Vec3 parentScale = parent ? parent->LossyScale() : Vec3(1);
    // A world scale of 6 under a parent scale of 2 gives 3; the lower bound avoids dividing by
    // zero.
    _localScale = scale / glm::max(parentScale, Vec3(1e-6f));
    MarkDirty();
  }
  // Comes last, so handlers it triggers see the final parent, scene and pose.
  Owner().RefreshActive(parent ? parent->Owner().ActiveInHierarchy() : true);
}

Transform* Transform::Root() {
  Transform* t = this;
  while (t->_parent) t = t->_parent;
  return t;
}

Transform* Transform::Find(std::string_view name) const {
  for (Transform* c : _children)
    if (c->Owner().Name() == name) return c;
  // Direct children were all tested first, so a match there wins over a deeper one.
  for (Transform* c : _children)
    if (Transform* found = c->Find(name)) return found;
  return nullptr;
}

bool Transform::IsChildOf(const Transform& other) const {
  // The walk starts at this transform, so it counts as a child of itself.
  for (const Transform* t = this; t; t = t->_parent)
    if (t == &other) return true;
  return false;
}

size_t Transform::SiblingIndex() const {
  // A root reports 0 whatever its place in the scene's root list.
  if (!_parent) return 0;
  auto& s = _parent->_children;
  return static_cast<size_t>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetAsLastSibling() {
  if (!_parent) return;
  auto& s = _parent->_children;
  s.erase(std::find(s.begin(), s.end(), this));
  s.push_back(this);
}

// Duplicates are not filtered: a listener added twice is called twice, and RemoveListener takes
// out one entry at a time.
void Transform::AddListener(TransformListener* listener) { _listeners.push_back(listener); }

void Transform::RemoveListener(TransformListener* listener) {
  auto it = std::find(_listeners.begin(), _listeners.end(), listener);
  if (it != _listeners.end()) _listeners.erase(it);
}

}  // namespace eng
