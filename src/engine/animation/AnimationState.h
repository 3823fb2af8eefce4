// One clip in a player: its name, speed, wrap mode, time in the current pass, and blend weight.
//
// Time rules (one step adds step x speeds to the time):
//   - A pass runs from 0 to the clip length. When a step reaches the length the time is held at
//     exactly the length for that step, so NormalizedTime() reads 1 and PassEnded() is true.
//   - Once: the state then stops (Playing() false) and keeps that end time and its weight, so it
//     holds its last pose until another clip takes over; Play() on it starts a new pass from 0.
//   - ClampForever: the same, but it stays playing at the end.
//   - Loop and PingPong: the next step starts a new pass from 0, carrying the time that ran past
//     the end, so a loop keeps its period whatever the step. PingPong samples every second pass
//     backwards.
//   - Speeds below 0 count as 0 (paused).
// Weights change only by fades, linearly over the fade length, in unscaled step time.
#pragma once

#include "engine/animation/AnimationClip.h"

#include <string>

namespace eng {

class AnimationState {
 public:
  AnimationState(std::string name, const AnimationClip* clip);

  const std::string& Name() const { return _name; }
  const AnimationClip* Clip() const { return _clip; }
  float Length() const { return _clip ? _clip->Length() : 0.f; }

  // Speed of this state; the player's and the animator's speeds multiply it.
  float Speed() const { return _speed; }
  void SetSpeed(float speed) { _speed = speed; }
  // The speed it was registered with; RestoreSpeed() goes back to it.
  float RegisteredSpeed() const { return _registeredSpeed; }
  void SetRegisteredSpeed(float speed) { _registeredSpeed = speed; }
  void RestoreSpeed() { _speed = _registeredSpeed; }

  // The state's own wrap mode; Default defers to the clip's, then to the player's default.
  WrapMode GetWrapMode() const { return _wrapMode; }
  void SetWrapMode(WrapMode mode) { _wrapMode = mode; }
  // The mode in force after those defaults (never Default).
  WrapMode EffectiveWrapMode() const;

  // Seconds played in the current pass, in [0, Length()].
  float Time() const { return _time; }
  // Moves to a time in the pass (clamped; a Loop or PingPong state wraps a time past the end).
  // Events between the old and the new time do not fire.
  void SetTime(float time);
  // Time() / Length(); 1 when the pass has ended.
  float NormalizedTime() const;
  void SetNormalizedTime(float position) { SetTime(position * Length()); }
  // Completed passes since the state last started.
  int Pass() const { return _pass; }
  // True in the step where the time reached the end (and afterwards for Once and ClampForever).
  bool PassEnded() const { return _atEnd; }
  // The clip time shown: Time(), or reversed on the backward passes of PingPong.
  float SampleTime() const;

  // Advancing (started and not yet ended or stopped).
  bool Playing() const { return _playing; }
  float Weight() const { return _weight; }
  bool Fading() const { return _fading; }
  // Fading towards weight 0 after a cross-fade to another clip.
  bool FadingOut() const { return _fading && _fadeTo <= 0; }

 private:
  friend class AnimationMixer;

  void Rewind();
  void Start();
  void StopNow();
  void FadeTo(float target, float length);
  // Advances the fade by dt; true when a fade out has just finished.
  bool StepFade(float dt);
  // Advances the time by dt (already scaled by every speed). Records the clip-time segment it
  // covered for root motion and events.
  void StepTime(float dt);

  std::string _name;
  const AnimationClip* _clip;
  float _speed = 1;
  float _registeredSpeed = 1;
  WrapMode _wrapMode = WrapMode::Default;
  WrapMode _playerDefault = WrapMode::Default;

  float _time = 0;
  float _carry = 0;
  int _pass = 0;
  bool _atEnd = false;
  bool _passStart = true;  // the next step covers the pass start (events at time 0)
  bool _playing = false;

  float _weight = 0;
  bool _fading = false;
  float _fadeFrom = 0, _fadeTo = 0, _fadeElapsed = 0, _fadeLength = 0;

  // The clip-time segment the last step covered (sample times; backwards on reversed passes).
  bool _segValid = false;
  bool _segIncludesFrom = false;  // it began a pass, so an event exactly at its start fires
  float _segFrom = 0, _segTo = 0;
};

}  // namespace eng
