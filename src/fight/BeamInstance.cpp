/*
 * Runs a beam on two clocks: the physics step lengthens it and casts for hits, while the frame
 * update only moves the visible pieces to the length the last step left. The frame data and owner
 * are kept as pointers and the ray buffer as a view, so all three must outlive the beam. Casting
 * and drawing share the same origin and direction, so turning the owner swings the whole beam.
 */
#include "fight/BeamInstance.h"

#include "core/GameManager.h"
#include "core/GameSetup.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "fight/Character.h"
#include "fight/MoveFrames.h"
#include "fight/MoveInstance.h"

namespace Bravik::FightSystem {

BeamInstance::BeamInstance(const BeamFrameData& frame, Character& owner, std::span<eng::RaycastHit> rayHits,
                           DeathTypeReference deathType, float sliceChance)
    : _frame(&frame), _owner(&owner), _rayHits(rayHits), _deathType(deathType), _sliceChance(sliceChance) {
  _hitLayer = owner.HitsLayer();
  GameManager* manager = GameManager::Instance();
  if (const GameSetup* setup = manager ? manager->Setup() : nullptr) _hitLayer |= setup->ProjectilesObstacle();
  // Without a manager the beam still grows and casts; it just has no pieces to show.
  if (!manager) return;
  const eng::Transform& t = owner.GetTransform();
  const BeamData& beam = frame._beam;
  if (beam._tail) _tail = manager->Spawn(beam._tail.Get(), t.Position(), t.Rotation());
  if (beam._body) _body = manager->Spawn(beam._body.Get(), t.Position(), t.Rotation());
  if (beam._head) _head = manager->Spawn(beam._head.Get(), t.Position(), t.Rotation());
}

eng::Vec3 BeamInstance::Origin() const { return _owner->GetTransform().TransformPoint(_frame->_offset); }

eng::Vec3 BeamInstance::HeadPosition() const { return Origin() + _owner->GetTransform().Forward() * _position; }

void BeamInstance::End() {
  if (GameManager* manager = GameManager::Instance())
    for (eng::Ref<eng::Transform>* piece : {&_tail, &_body, &_head})
      if (eng::Transform* t = piece->Get()) manager->Despaw(t);
  // Cleared references make a second End harmless, since the loop then finds nothing to despawn.
  _tail = _body = _head = nullptr;
}

bool BeamInstance::Tick() {
  const FightSystem::MoveInstance& move = _owner->MoveInstance();
  if (!move.Executing() || !_frame->IsInRange(move.Lifetime())) {
    End();
    return false;
  }
  const float step = eng::Time::FixedDeltaTime();
  TickHitRecords(_targets, step);
  // Growth comes before the cast so the ray covers the new length: speed 20 with a 0.02 step adds
  // 0.4.
  _position += _frame->_beam._speed * step;
  CastHit();
  return true;
}

void BeamInstance::CastHit() {
  // The stored first hit may be an earlier step's: a target that refuses the hit while its
  // cooldown runs still holds the beam at its distance.
  const int count = _frame->_hitFrames.CastHitRay(Origin(), HeadPosition(), _rayHits, _owner, _targets, _deathType,
                                                  _sliceChance, _hitLayer, _lastHit, true);
  // A hit pulls the length back to its distance, and the next step grows again from there.
  if (count > 0) _position = _lastHit.distance;
}

void BeamInstance::TickUpdate() {
  const eng::Transform& t = _owner->GetTransform();
  const eng::Vec3 origin = Origin();
  if (eng::Transform* tail = _tail.Get()) {
    tail->SetPosition(origin);
    tail->SetRotation(t.Rotation());
  }
  if (eng::Transform* body = _body.Get()) {
    body->SetPosition(origin);
    body->SetRotation(t.Rotation());
    eng::Vec3 scale = body->LocalScale();
    scale.z = _position;
    body->SetLocalScale(scale);
  }
  if (eng::Transform* head = _head.Get()) {
    head->SetPosition(HeadPosition());
    head->SetRotation(t.Rotation());
  }
}

}  // namespace Bravik::FightSystem
