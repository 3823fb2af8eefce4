#include "fight/CharacterMovement.h"

#include "core/GameManager.h"
#include "core/GameSetup.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/RigidBody.h"
#include "fight/Character.h"
#include "fight/Move.h"

#include <algorithm>
#include <cmath>
#include <span>

namespace Bravik::FightSystem {

namespace {
// Null without a game manager. ApplyDrag then uses a global factor of 1, while Step applies no
// gravity at all.
const GameSetup* Settings() {
  GameManager* manager = GameManager::Instance();
  return manager ? manager->Setup() : nullptr;
}

eng::LayerMask Mask(int32_t layers) { return static_cast<eng::LayerMask>(layers); }

constexpr auto kNoTriggers = eng::QueryTriggerInteraction::Ignore;
// A way out of an overlap whose flat part is shorter than this share of it goes over the top.
constexpr float kSideways = 0.5f;
}  // namespace

bool CharacterMovement::CanMove(const FightSystem::Move* move, float time) {
  return !move || (move->_inputControl._enabled && move->_inputControl.IsInRange(time));
}

bool CharacterMovement::CanRotate(const FightSystem::Move* move, float time) {
  // CanMove is true for a null move, so the right-hand side is reached only with a real one.
  return CanMove(move, time) || move->_rotation.IsInRange(time);
}

// --- creation ------------------------------------------------------------------------------------

void CharacterMovement::Setup(Character& c) {
  eng::Transform& t = c.GetTransform();
  CollisionSettings& settings = c._collisionSettings;
  if (!settings._body) settings._body = c.GetComponent<eng::RigidBody>();
  _body = settings._body.Get();
  const eng::Vec3 bodyPosition = _body ? _body->GetTransform().Position() : t.Position();
  settings.Setup(t, bodyPosition);

  const eng::CapsuleCollider* capsule = c.CharacterCollider();
  const eng::Vec3 centre = capsule ? capsule->Center() : eng::Vec3(0);
  const float capsuleHeight = capsule ? capsule->Height() : 0;
  const eng::Vec3 position = t.Position();
  eng::Transform* bodyCenter = t.Find("BodyCenter");
  if (!bodyCenter) bodyCenter = &CreateChildPoint(t, "BodyCenter", position + centre);
  _bodyBottom = &CreateChildPoint(t, "BodyBottom", position + centre - eng::Math::Up * (capsuleHeight * 0.5f));

  eng::Transform& shape =
      CreateChildPoint(t, "PhysicsCollider", bodyCenter->Position() - eng::Math::Up * (settings._stepHeight * 0.25f));
  eng::CapsuleCollider& collider = shape.Owner().AddComponent<eng::CapsuleCollider>();
  collider.SetRadius(std::max(settings._radius * 1.1f, 1e-4f));
  collider.SetHeight(settings._radius + settings._height);
  collider.SetCenter(eng::Vec3(0, 0.1f, 0));
  // Only penetration tests use this shape; kept out of the world so no cast finds it.
  collider.SetEnabled(false);
  _physicsCollider = &collider;

  _previousPlaformedPoint = bodyPosition;
}

// --- steering and turning ------------------------------------------------------------------------

void CharacterMovement::Move(Character& c, const eng::Vec2& direction) {
  using S = Character::state;
  const S state = c.State();
  // Returning here leaves _moveInput as it was; it is not cleared.
  if (c.Dead() || !(state == S::Idle || state == S::Walking || state == S::Jumping || state == S::Attacking)) return;
  const FightSystem::Move* move = c.RunningMove();
  const float time = c.MoveTime();
  const bool canMove = CanMove(move, time);
  // Turning is judged apart from walking, so a move can let the character turn on the spot. A
  // near-zero direction is skipped because it gives no heading to face.
  if ((!move || CanRotate(move, time)) && glm::dot(direction, direction) >= 1e-10f) {
    const bool instant = move ? move->_rotation._instant : false;
    const float speed = move ? move->_rotation._speed : 1;
    SetRotation(c, eng::Math::LookRotation(eng::Vec3(direction.x, 0, direction.y)), instant, speed, false);
  }
  // Kept until the next accepted call, so Step goes on walking with it through several physics
  // steps.
  c._moveInput = canMove ? direction : eng::Vec2(0);
}

eng::Vec2 CharacterMovement::GetMoveInput(const Character& c, const eng::Vec3& point) const {
  if (c.Stunned() || c.Dead()) return eng::Vec2(0);
  const eng::Vec3 to = point - c.GetTransform().Position();
  const eng::Vec2 flat(to.x, to.z);
  const float length = glm::length(flat);
  // The result has length 1, or is zero when the point is straight above, below or at the
  // character, which avoids dividing by zero.
  return length > eng::Math::Epsilon ? flat / length : eng::Vec2(0);
}

void CharacterMovement::SetRotation(Character& c, const eng::Quat& rotation, bool instant, float speedMultiplier,
                                    bool forced) {
  if (!forced) {
    if (c.Stunned() || c.Dead()) return;
    if (c.MoveExecuting() && !CanRotate(c.RunningMove(), c.MoveTime())) return;
  }
  eng::Transform& t = c.GetTransform();
  eng::Quat turned = rotation;
  if (!instant) {
    // The fraction of the remaining turn made in this call: a rotation speed of 10, a frame of
    // 0.02 s and a multiplier of 1 give 0.2. The turn therefore slows as it nears the target, and
    // the clamp prevents overshooting.
    const float step = eng::Math::Clamp01(c.OverallStats()._rotationSpeed * eng::Time::DeltaTime() * speedMultiplier);
    turned = eng::Math::Slerp(t.Rotation(), rotation, step);
  }
  // Only the turn about the vertical axis: the character never pitches or rolls.
  const eng::Vec3 forward = eng::Math::Flat(turned * eng::Math::Forward);
  // When the result points straight up or down there is no heading to normalize, so the old
  // rotation stays.
  if (glm::dot(forward, forward) < 1e-10f) return;
  t.SetRotation(eng::Math::LookRotation(glm::normalize(forward)));
}

void CharacterMovement::LookAt(Character& c, const eng::Vec3& target, bool instant, float speed, bool forced) {
  if (!forced) {
    // Unlike SetRotation, an unforced LookAt also needs the character to be on the ground.
    if (c.Stunned() || c.Dead() || !c.IsGrounded()) return;
    if (c.MoveExecuting() && !CanRotate(c.RunningMove(), c.MoveTime())) return;
  }
  const eng::Vec3 direction = eng::Math::Normalized(target - c.GetTransform().Position());
  if (direction.x * direction.x + direction.z * direction.z < 1e-10f) return;
  SetRotation(c, eng::Math::LookRotation(eng::Vec3(direction.x, 0, direction.z)), instant, speed, forced);
}

void CharacterMovement::Teleport(Character& c, const eng::Vec3& point) {
  c.GetTransform().SetPosition(point);
  // Makes the next Step return before its sweeps and MovePosition, so no movement is computed on
  // top of the jump.
  c._teleported = true;
  // The new place is the reference for the edge guard; an old one far away would pull it back.
  _previousPlaformedPoint = point;
}

// --- physics step --------------------------------------------------------------------------------

void CharacterMovement::ApplyDrag(Character& c, float step) {
  if (!c._dragEnabled) return;
  const GameSetup* setup = Settings();
  float k = c.OverallStats()._movementDrag * (setup ? setup->GlobalDrag() : 1);
  // Pushes fade four times slower in the air. With a drag of 5, a global factor of 1 and a step of
  // 0.02 s, a push keeps 0.9 of its size per step on the ground and 0.975 in the air.
  if (!c._grounded) k *= 0.25f;
  // A factor below zero would flip the push each step instead of stopping it.
  c._extraForce *= std::max(0.0f, 1 - k * step);
  // Multiplying alone would never quite reach zero, so a small remainder is cut off.
  if (glm::dot(c._extraForce, c._extraForce) <= 0.001f) c._extraForce = eng::Vec3(0);
}

void CharacterMovement::Step(Character& c, float step) {
  if (c.DeadStatic()) return;
  if (c._teleported) {
    c._teleported = false;
    return;
  }
  if (!_body || step <= 0) return;

  if (c._gravityEnabled) {
    if (const GameSetup* setup = Settings()) {
      c._velocity.y += eng::Physics::Gravity().y * step * setup->GravityMultiplier();
      // The floor is a fall speed: authored either as a negative velocity or as its size.
      const float floor = -std::fabs(setup->MaximumGravity());
      if (c._velocity.y < floor) c._velocity.y = floor;
    }
  }

  const eng::Vec3 start = _body->GetTransform().Position();
  const eng::Vec3 displacement = c._extraForce + c._velocity * step + c._extraBodyMovement;
  c._extraBodyMovement = eng::Vec3(0);
  const float speed = c.OverallStats()._forwardSpeed;
  const eng::Vec3 walk =
      eng::Math::ClampMagnitude(eng::Vec3(c._moveInput.x * speed, 0, c._moveInput.y * speed), speed) * step;

  c._grounded = false;
  eng::Vec3 swept = HorizontalSweep(c, start, eng::Vec3(displacement.x + walk.x, 0, displacement.z + walk.z));
  eng::Vec3 final;
  const uint64_t groundChanges = eng::Physics::LayerChanges(Mask(c.GroundLayer()));
  if (_ground.valid && _ground.changes == groundChanges && _ground.at == swept && _ground.fall == displacement.y) {
    // Still over the same unchanged ground: its sweep and edge ray would find what they found.
    swept.y = _ground.height;
    c._grounded = true;
    final = FixPenetration(c, swept, start, swept);
    _previousPlaformedPoint = swept;
  } else {
    const eng::Vec3 at = swept;
    swept.y = VerticalSweep(c, swept, displacement.y);
    const bool landed = c._grounded;
    final = FixPenetration(c, swept, start, swept);
    const bool overGround = OverGround(c, swept);
    if (overGround)
      _previousPlaformedPoint = swept;
    else
      final = HoldAtEdge(c, start, displacement.y, final);
    _ground = {at, displacement.y, swept.y, groundChanges, landed && overGround};
  }

  c._bodyVelocity = (final - start) / step;
  _body->MovePosition(final);
}

bool CharacterMovement::Blocks(const Character& c, const eng::Collider* hit) const {
  if (!hit || hit == c.CharacterCollider() || hit == _physicsCollider.Get()) return false;
  const FightSystem::Move* move = c.RunningMove();
  // Such a move passes through other characters but is still stopped by the level.
  if (move && move->_disableCharacterCollision) {
    GameManager* manager = GameManager::Instance();
    if (manager && manager->GetCharacter(hit)) return false;
  }
  return true;
}

// Slides along what it meets: each blocking hit takes away the part of the walk going into it,
// in the horizontal plane, instead of stopping short at the contact.
eng::Vec3 CharacterMovement::HorizontalSweep(const Character& c, const eng::Vec3& position, eng::Vec3 h) {
  const float length = eng::Math::Magnitude(h);
  if (length > 1e-6f) {
    const CollisionSettings& s = c._collisionSettings;
    const int count = eng::Physics::CapsuleCast(
        s.TopPoint(position), s.BottomPoint(position) + eng::Math::Up * s._stepHeight, s._radius, h / length,
        std::span<eng::RaycastHit>(_collisionHits), length, Mask(c.CollisionLayer()), kNoTriggers);
    for (int i = 0; i < count; ++i) {
      const eng::RaycastHit& hit = _collisionHits[static_cast<size_t>(i)];
      if (!Blocks(c, hit.collider)) continue;
      eng::Vec3 n = hit.normal;
      if (hit.distance <= 0 && !OutOf(*hit.collider, position, n)) continue;
      const float into = h.x * n.x + h.z * n.z;
      if (into >= 0) continue;  // already moving away from it
      h.x -= n.x * into;
      h.z -= n.z * into;
    }
  }
  return eng::Vec3(position.x + h.x, position.y, position.z + h.z);
}

// A collider the sweep starts inside reports the reverse of the walk as its normal, which would
// refuse every direction. Only the way deeper in is refused: against the shortest way out, or,
// when that is upwards (inside a ledge too high to step onto), towards the collider's middle.
bool CharacterMovement::OutOf(const eng::Collider& other, const eng::Vec3& position, eng::Vec3& normal) const {
  const eng::CapsuleCollider* shape = _physicsCollider.Get();
  const eng::Transform& ot = other.GetTransform();
  eng::Vec3 direction(0);
  float distance = 0;
  if (shape && eng::Physics::ComputePenetration(*shape, shape->GetTransform().Position(), eng::Quat(1, 0, 0, 0), other,
                                                ot.Position(), ot.Rotation(), direction, distance)) {
    const eng::Vec3 flat = eng::Math::Flat(direction);
    if (eng::Math::Magnitude(flat) > kSideways) {
      normal = eng::Math::Normalized(flat);
      return true;
    }
  }
  const eng::Vec3 away = eng::Math::Flat(position - ot.Position());
  if (eng::Math::Magnitude(away) < 1e-4f) return false;
  normal = eng::Math::Normalized(away);
  return true;
}

// Returns the new height. Going down reaches a step and a half below, so a walking character
// stays glued to steps and slopes.
float CharacterMovement::VerticalSweep(Character& c, const eng::Vec3& position, float v) {
  const CollisionSettings& s = c._collisionSettings;
  const bool up = v >= 0;
  if (up && v <= 0) return position.y;  // no vertical motion: nothing to meet
  const eng::Vec3 direction = up ? eng::Math::Up : -eng::Math::Up;
  const eng::Vec3 origin = up ? s.TopPoint(position) : s.BottomPoint(position) + eng::Math::Up * s._stepHeight;
  // The downward cast starts a step height up, so that height is added back. With v = -0.1 and the
  // default step values it is 0.5 long, which reaches 0.2 below the current height.
  const float reach = up ? v : -v + s._stepHeight + s._stepLength;
  const int count = eng::Physics::SphereCast(origin, s._radius, direction, std::span<eng::RaycastHit>(_collisionHits),
                                             reach, Mask(c.GroundLayer()), kNoTriggers);
  const eng::RaycastHit* pick = nullptr;
  float pickHeight = 0;
  for (int i = 0; i < count; ++i) {
    const eng::RaycastHit& hit = _collisionHits[static_cast<size_t>(i)];
    if (!hit.collider || hit.collider == c.CharacterCollider()) continue;
    // A surface already touched at the start is the nearest there is, whichever way.
    if (hit.distance <= 0) {
      pick = &hit;
      break;
    }
    const float height = hit.point.y;
    // Going up the lowest contact counts, going down the highest, so the character stops at the
    // first obstacle in its way.
    if (!pick || (up ? height < pickHeight : height > pickHeight)) {
      pick = &hit;
      pickHeight = height;
    }
  }
  if (!pick) return position.y + v;
  c._grounded = true;
  // Undoes the raised start of the downward cast. With the default settings, a body at height 0 on
  // a floor at 0 travels 0.3 before contact, giving 0 + 0.3 - 0.3 - 0.001 = -0.001.
  return position.y + (up ? -0.01f : s._stepHeight) + direction.y * pick->distance - 0.001f;
}

eng::Vec3 CharacterMovement::FixPenetration(const Character& c, const eng::Vec3& swept, const eng::Vec3& start,
                                            eng::Vec3 final) {
  const eng::CapsuleCollider* shape = _physicsCollider.Get();
  if (!shape) return final;
  const CollisionSettings& s = c._collisionSettings;
  const int count =
      eng::Physics::OverlapCapsule(s.TopPoint(swept), s.BottomPoint(swept), shape->Radius(),
                                   std::span<eng::Collider*>(_overlapHits), Mask(c.CollisionLayer()), kNoTriggers);
  // The shape is tested where it will stand once the body has moved.
  const eng::Vec3 at = shape->GetTransform().Position() + (swept - start);
  for (int i = 0; i < count; ++i) {
    const eng::Collider* other = _overlapHits[static_cast<size_t>(i)];
    if (!Blocks(c, other)) continue;
    eng::Vec3 direction(0);
    float distance = 0;
    const eng::Transform& ot = other->GetTransform();
    // Pushes from several colliders add up. Their vertical part is dropped, so the height found by
    // VerticalSweep stands.
    if (eng::Physics::ComputePenetration(*shape, at, eng::Quat(1, 0, 0, 0), *other, ot.Position(), ot.Rotation(),
                                         direction, distance))
      final += eng::Math::Flat(direction * distance);
  }
  return final;
}

// A character cannot walk or be pushed off the ground into the void.
bool CharacterMovement::OverGround(const Character& c, const eng::Vec3& swept) const {
  eng::RaycastHit hit;
  return eng::Physics::Raycast(swept + eng::Math::Up, -eng::Math::Up, hit, 10, Mask(c.GroundLayer()), kNoTriggers);
}

// Held back where ground was last seen. Its height is swept again there: the fall measured over
// the void would sink it into the floor.
eng::Vec3 CharacterMovement::HoldAtEdge(Character& c, const eng::Vec3& start, float v, eng::Vec3 final) {
  final.x = _previousPlaformedPoint.x;
  final.z = _previousPlaformedPoint.z;
  c._grounded = false;
  final.y = VerticalSweep(c, eng::Vec3(final.x, start.y, final.z), v);
  return final;
}

}  // namespace Bravik::FightSystem
