// A blade that shuttles between two points while the trap is on, resting _moveDelay at each end
// and moving at _movingSpeed units per second; switched off, it stops where it is.
#pragma once

#include "audio/records/AudioData.h"
#include "dungeon/props/Trap.h"

class RailTrap final : public Trap {
 public:
  void OnSwitch(bool on) override;
  void FixedRoutine() override;

  const eng::Transform* CurrentPoint() const { return _currentPoint; }
  const eng::Transform* TargetPoint() const { return _targetPoint; }

  eng::ObjectRef<eng::Transform> _movingPart;
  eng::ObjectRef<eng::Transform> _startingPoint;
  eng::ObjectRef<eng::Transform> _endPoint;
  float _movingSpeed = 1;  // units per second
  float _moveDelay = 0;    // seconds of rest at each end
  AudioData _moveAudio;
  ENG_FIELDS_BASE(Trap, _movingPart, _startingPoint, _endPoint, _movingSpeed, _moveDelay, _moveAudio)

 private:
  eng::Transform* _currentPoint = nullptr;
  eng::Transform* _targetPoint = nullptr;
  float _currentDelay = 0;
  float _movingTime = 0;
  bool _playedAudio = false;
};
