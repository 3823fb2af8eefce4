// A beam a move casts: it lives while its owner's move time is inside the beam's range, grows by
// its speed each physics step from the owner's local offset along the owner's forward, and stops
// at the first target or obstacle it registers. Its tail, body and head pieces follow the owner.
#pragma once

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "fight/HitsRecord.h"
#include "fight/records/DeathTypeReference.h"

#include <span>

namespace Bravik::FightSystem {

class Character;
struct BeamFrameData;

class BeamInstance {
 public:
  BeamInstance(const BeamFrameData& frame, Character& owner, std::span<eng::RaycastHit> rayHits,
               DeathTypeReference deathType, float sliceChance);

  // The owner's local point of the beam's offset.
  eng::Vec3 Origin() const;
  eng::Vec3 HeadPosition() const;
  float Length() const { return _position; }
  const BeamFrameData& Frame() const { return *_frame; }
  const HitRecords& Targets() const { return _targets; }
  eng::Transform* Tail() const { return _tail.Get(); }
  eng::Transform* Body() const { return _body.Get(); }
  eng::Transform* Head() const { return _head.Get(); }

  // Physics step. False once the beam has ended (its pieces despawned); the owner then drops it.
  bool Tick();
  // Frame: the pieces follow the owner.
  void TickUpdate();
  void CastHit();
  // Despawns the pieces.
  void End();

 private:
  const BeamFrameData* _frame;
  Character* _owner;
  eng::Ref<eng::Transform> _tail;
  eng::Ref<eng::Transform> _body;
  eng::Ref<eng::Transform> _head;
  float _position = 0;  // current length
  std::span<eng::RaycastHit> _rayHits;
  HitRecords _targets;
  DeathTypeReference _deathType;
  float _sliceChance = 0;
  int32_t _hitLayer = 0;
  eng::RaycastHit _lastHit;
};

}  // namespace Bravik::FightSystem
