/*
 * Moves a part back and forth between two points in the physics step. OnSwitch puts it at the
 * starting point and resets the trip. FixedRoutine then counts down the rest, plays the sound once
 * and moves the part until it is close enough to swap the two ends.
 */
#include "dungeon/props/RailTrap.h"

#include "engine/core/Math.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

#include <utility>

void RailTrap::OnSwitch(bool on) {
  if (!on) return;  // the blade stays where it is
  _currentPoint = _startingPoint.Get();
  _targetPoint = _endPoint.Get();
  _currentDelay = _moveDelay;
  _movingTime = 0;
  _playedAudio = false;
  if (_movingPart && _currentPoint) _movingPart->SetPosition(_currentPoint->Position());
}

void RailTrap::FixedRoutine() {
  if (!_isOn || !_movingPart || !_currentPoint || !_targetPoint) return;
  const float step = eng::Time::DeltaTime();
  _currentDelay -= step;
  if (_currentDelay > 0) return;
  if (!_playedAudio) {
    _moveAudio.Play(GetTransform().Position());
    _playedAudio = true;
  }
  // This is the distance covered since departure, because the position is computed afresh from
  // _currentPoint: at speed 2 and a step of 0.02 it grows by 0.04.
  _movingTime += step * _movingSpeed;
  const eng::Vec3 target = _targetPoint->Position();
  _movingPart->SetPosition(eng::Math::MoveTowards(_currentPoint->Position(), target, _movingTime));
  // The 0.1 is a squared distance, so the part snaps to the end from about 0.32 units away.
  if (eng::Math::SqrMagnitude(_movingPart->Position() - target) >= 0.1f) return;
  std::swap(_currentPoint, _targetPoint);
  _movingPart->SetPosition(_currentPoint->Position());
  _currentDelay = _moveDelay;
  _movingTime = 0;
  _playedAudio = false;
}
