// A body for the collider on the same object. Dynamic (the default) bodies are moved by the
// physics step and write their pose back to the Transform; kinematic bodies are moved by their
// owner (through the Transform or MovePosition/MoveRotation) and push dynamic bodies they meet.
// Only the first collider on the object becomes the body's shape; further colliders on that
// object stay static shapes that follow the Transform.
#pragma once

#include "engine/assets/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace eng {

class Collider;

enum class ForceMode : int32_t {
  Force = 0,           // mass * distance / time^2, applied over one fixed step
  Impulse = 1,         // mass * distance / time, at once
  VelocityChange = 2,  // distance / time, at once, mass ignored
  Acceleration = 3,    // distance / time^2 over one fixed step, mass ignored
};

class RigidBody final : public Component {
 public:
  float Mass() const { return _mass; }
  // Must be positive and finite; otherwise refused with an error.
  void SetMass(float mass);
  bool UseGravity() const { return _useGravity; }
  void SetUseGravity(bool on);
  bool IsKinematic() const { return _isKinematic; }
  void SetKinematic(bool kinematic);
  float Drag() const { return _drag; }
  void SetDrag(float drag);
  float AngularDrag() const { return _angularDrag; }
  void SetAngularDrag(float drag);

  // Linear velocity in world units per second (zero for kinematic bodies and out of the world).
  Vec3 Velocity() const;
  void SetVelocity(const Vec3& velocity);
  Vec3 AngularVelocity() const;  // radians per second
  void SetAngularVelocity(const Vec3& velocity);

  void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);
  // A push away from `point` for bodies within `radius` of it (measured to the surface of the
  // body's collider; radius 0 means no falloff). The strength falls linearly from `force` at the
  // surface to 0 at the radius. The push direction is taken from a point `upwardsModifier` below
  // the explosion, which lifts bodies. Kinematic bodies are not pushed. Wakes the body.
  void AddExplosionForce(float force, const Vec3& point, float radius, float upwardsModifier = 0,
                         ForceMode mode = ForceMode::Force);

  // Sets the pose for the next step; for kinematic bodies this is the explicit move.
  void MovePosition(const Vec3& position);
  void MoveRotation(const Quat& rotation);

  bool IsSleeping() const;
  void Sleep();
  void WakeUp();

  // The collider this body drives (first collider of the object), or null.
  Collider* BodyCollider() const;

  void OnEnable() override;
  void OnDisable() override;

  ENG_FIELDS(_mass, _drag, _angularDrag, _useGravity, _isKinematic)

 private:
  void RefreshCollider();

  float _mass = 1;
  float _drag = 0;
  float _angularDrag = 0.05f;
  bool _useGravity = true;
  bool _isKinematic = false;
};

}  // namespace eng
