// Position, rotation and scale of a scene object, with a parent and children. World values are
// computed lazily from the local ones and cached; changing a transform marks it and its
// descendants stale and tells their listeners once (physics uses this to push only what moved).
#pragma once

#include "engine/core/Bounds.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <string_view>
#include <vector>

namespace eng {

// Told when a transform's world pose becomes stale, or its object's layer changes. Listeners
// must remove themselves before they are destroyed.
class TransformListener {
 public:
  virtual void OnTransformChanged(Transform& transform) = 0;
  virtual void OnLayerChanged() {}

 protected:
  ~TransformListener() = default;
};

class Transform final : public Component {
 public:
  Transform() = default;
  ~Transform() override;

  // World space.
  Vec3 Position() const;
  void SetPosition(const Vec3& position);
  Quat Rotation() const;
  void SetRotation(const Quat& rotation);
  void SetPositionAndRotation(const Vec3& position, const Quat& rotation);
  Vec3 EulerAngles() const { return Math::ToEuler(Rotation()); }
  void SetEulerAngles(const Vec3& degrees) { SetRotation(Math::Euler(degrees)); }
  Vec3 LossyScale() const;
  Vec3 Forward() const { return Rotation() * Math::Forward; }
  Vec3 Right() const { return Rotation() * Math::Right; }
  Vec3 Up() const { return Rotation() * Math::Up; }
  void SetForward(const Vec3& forward) { SetRotation(Math::LookRotation(forward)); }

  // Parent space.
  const Vec3& LocalPosition() const { return _localPosition; }
  void SetLocalPosition(const Vec3& position);
  const Quat& LocalRotation() const { return _localRotation; }
  void SetLocalRotation(const Quat& rotation);
  Vec3 LocalEulerAngles() const { return Math::ToEuler(_localRotation); }
  void SetLocalEulerAngles(const Vec3& degrees) { SetLocalRotation(Math::Euler(degrees)); }
  const Vec3& LocalScale() const { return _localScale; }
  void SetLocalScale(const Vec3& scale);

  void Translate(const Vec3& worldDelta) { SetPosition(Position() + worldDelta); }
  // Rotates by Euler angles in degrees, about the local axes.
  void Rotate(const Vec3& eulerDegrees) { SetLocalRotation(_localRotation * Math::Euler(eulerDegrees)); }
  void LookAt(const Vec3& worldPoint, const Vec3& up = Math::Up);

  const Mat4& LocalToWorld() const;
  // A world sphere sure to hold the local sphere (centre, radius), found without building stale
  // world matrices: from the cached pose of the nearest up-to-date ancestor (or the root's local
  // pose), widened by the offsets and scales in between. Exact when this transform is up to date.
  // Culling uses it to skip the matrices of what is out of view.
  Sphere BoundingSphere(const Vec3& localCenter, float localRadius) const;
  Mat4 WorldToLocal() const;
  Vec3 TransformPoint(const Vec3& p) const;
  Vec3 TransformDirection(const Vec3& d) const { return Rotation() * d; }
  Vec3 TransformVector(const Vec3& v) const;
  Vec3 InverseTransformPoint(const Vec3& p) const;
  Vec3 InverseTransformDirection(const Vec3& d) const { return glm::inverse(Rotation()) * d; }

  // Hierarchy. With worldPositionStays the world pose is kept; otherwise the local one.
  Transform* Parent() const { return _parent; }
  void SetParent(Transform* parent, bool worldPositionStays = true);
  Transform* Root();
  size_t ChildCount() const { return _children.size(); }
  Transform* GetChild(size_t index) const { return _children[index]; }
  const std::vector<Transform*>& Children() const { return _children; }
  // Depth-first search of the descendants by object name (not this transform itself).
  Transform* Find(std::string_view name) const;
  bool IsChildOf(const Transform& other) const;
  size_t SiblingIndex() const;
  void SetAsLastSibling();

  void AddListener(TransformListener* listener);
  void RemoveListener(TransformListener* listener);

 private:
  friend class SceneObject;
  friend class Scene;
  void MarkDirty();
  void DetachFromParent();

  Vec3 _localPosition{0};
  Quat _localRotation{1, 0, 0, 0};
  Vec3 _localScale{1};
  Transform* _parent = nullptr;
  std::vector<Transform*> _children;
  std::vector<TransformListener*> _listeners;
  mutable Mat4 _localToWorld{1};
  mutable bool _dirty = true;
};

}  // namespace eng
