// The character's kinematic controller. Characters are not moved by the physics dynamics: each
// physics step the character's displacement (steering, gravity, pushes, root motion) is swept
// through the level with casts of its capsule, penetration is resolved, the ground's edge is
// never left, and the body is moved to the result. Also the turning rules and the collision
// helpers built when the character is created. Owned by its Character, which forwards Move,
// SetRotation, LookAt and TeleportBody here and runs drag then the step in its physics step.
//
// A character without a rigid body (found on its object when the collision settings name none)
// is not moved by the step: there is nothing to move.
#pragma once

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"

#include <array>

namespace eng {
class CapsuleCollider;
class Collider;
class RigidBody;
class Transform;
}  // namespace eng

namespace Bravik::FightSystem {

class Character;
class Move;

// Move (the steering command) hides the Move asset inside the class: name it FightSystem::Move.
class CharacterMovement {
 public:
  // Walking is allowed when no move runs, or inside the move's input-control window.
  static bool CanMove(const FightSystem::Move* move, float time);
  // Turning is allowed when walking is, or inside the move's rotation window.
  static bool CanRotate(const FightSystem::Move* move, float time);

  // Once, when the character is created: collision points, body centre and bottom, and the
  // shape used for penetration tests.
  void Setup(Character& c);

  void Move(Character& c, const eng::Vec2& direction);
  eng::Vec2 GetMoveInput(const Character& c, const eng::Vec3& point) const;
  void SetRotation(Character& c, const eng::Quat& rotation, bool instant, float speedMultiplier, bool forced);
  void LookAt(Character& c, const eng::Vec3& target, bool instant, float speed, bool forced);
  void Teleport(Character& c, const eng::Vec3& point);

  void ApplyDrag(Character& c, float step);
  void Step(Character& c, float step);

  eng::RigidBody* Body() const { return _body.Get(); }
  eng::Transform* BodyBottom() const { return _bodyBottom.Get(); }
  eng::CapsuleCollider* PhysicsCollider() const { return _physicsCollider.Get(); }
  const eng::Vec3& PreviousPlatformedPoint() const { return _previousPlaformedPoint; }

 private:
  bool Blocks(const Character& c, const eng::Collider* hit) const;
  eng::Vec3 HorizontalSweep(const Character& c, const eng::Vec3& position, eng::Vec3 h);
  // For a collider the body at `position` already overlaps: the flat normal that blocks only the
  // way deeper in; false when it should not block at all.
  bool OutOf(const eng::Collider& other, const eng::Vec3& position, eng::Vec3& normal) const;
  float VerticalSweep(Character& c, const eng::Vec3& position, float v);
  eng::Vec3 FixPenetration(const Character& c, const eng::Vec3& swept, const eng::Vec3& start, eng::Vec3 final);
  bool OverGround(const Character& c, const eng::Vec3& swept) const;
  eng::Vec3 HoldAtEdge(Character& c, const eng::Vec3& start, float v, eng::Vec3 final);

  // The last step's ground: where the horizontal sweep ended, the fall, the height found and the
  // ground layers' change count then. Valid when it landed over ground, so that a character
  // standing still skips both ground queries while nothing on those layers changes.
  struct Ground {
    eng::Vec3 at{0};
    float fall = 0;
    float height = 0;
    uint64_t changes = 0;
    bool valid = false;
  };

  std::array<eng::RaycastHit, 4> _collisionHits{};
  std::array<eng::Collider*, 3> _overlapHits{};
  eng::Ref<eng::RigidBody> _body;
  eng::Ref<eng::CapsuleCollider> _physicsCollider;
  eng::Ref<eng::Transform> _bodyBottom;
  eng::Vec3 _previousPlaformedPoint{0};  // last position known to have ground below
  Ground _ground;
};

}  // namespace Bravik::FightSystem
