/*
 * Runs the clock and blend weight of one clip for AnimationMixer. _time counts forwards in every
 * pass, and PingPong's direction is applied only when a clip time is read out. StepTime records
 * the stretch it covered as a segment, which SetTime, Rewind and Start invalidate so that jumps
 * yield no events or root motion.
 */
#include "engine/animation/AnimationState.h"

#include <cmath>

namespace eng {

AnimationState::AnimationState(std::string name, const AnimationClip* clip) : _name(std::move(name)), _clip(clip) {}

WrapMode AnimationState::EffectiveWrapMode() const {
  if (_wrapMode != WrapMode::Default) return _wrapMode;
  if (_clip && _clip->GetWrapMode() != WrapMode::Default) return _clip->GetWrapMode();
  return _playerDefault != WrapMode::Default ? _playerDefault : WrapMode::Once;
}

void AnimationState::SetTime(float time) {
  const float len = Length();
  if (!(time > 0) || len <= 0) {
    time = 0;
  } else if (time > len) {
    const WrapMode mode = EffectiveWrapMode();
    // A Loop of 0.6 s set to 1.0 lands on 0.4. _pass is unchanged, so a PingPong state keeps its
    // direction.
    time = (mode == WrapMode::Loop || mode == WrapMode::PingPong) ? Math::Repeat(time, len) : len;
  }
  _time = time;
  _carry = 0;
  _atEnd = len > 0 ? time >= len : false;
  _passStart = time <= 0;
  _segValid = false;
}

float AnimationState::NormalizedTime() const {
  const float len = Length();
  if (len <= 0) return _atEnd ? 1.f : 0.f;
  return _atEnd ? 1.f : _time / len;
}

float AnimationState::SampleTime() const {
  const bool backwards = EffectiveWrapMode() == WrapMode::PingPong && _pass % 2 == 1;
  return backwards ? Length() - _time : _time;
}

void AnimationState::Rewind() {
  _time = 0;
  _carry = 0;
  _pass = 0;
  _atEnd = false;
  _passStart = true;
  _segValid = false;
}

void AnimationState::Start() {
  _playing = true;
  _segValid = false;
}

void AnimationState::StopNow() {
  _playing = false;
  _weight = 0;
  _fading = false;
  Rewind();
}

void AnimationState::FadeTo(float target, float length) {
  if (length <= 0) {
    _weight = target;
    _fading = false;
    return;
  }
  _fading = true;
  _fadeFrom = _weight;
  _fadeTo = target;
  _fadeElapsed = 0;
  _fadeLength = length;
}

bool AnimationState::StepFade(float dt) {
  if (!_fading) return false;
  _fadeElapsed += dt;
  const float u = _fadeElapsed >= _fadeLength ? 1.f : _fadeElapsed / _fadeLength;
  _weight = _fadeFrom + (_fadeTo - _fadeFrom) * u;
  if (u < 1) return false;
  // Interpolating at u = 1 can round slightly off the target. A finished fade out must be exactly
  // 0 for the mixer's Weight() > 0 tests.
  _weight = _fadeTo;
  _fading = false;
  return _fadeTo <= 0;
}

void AnimationState::StepTime(float dt) {
  _segValid = false;
  const WrapMode mode = EffectiveWrapMode();
  if (!_playing || !(dt > 0)) return;
  const float len = Length();
  const bool repeats = mode == WrapMode::Loop || mode == WrapMode::PingPong;
  if (len <= 0) {
    // Nothing to play: a pass ends at once.
    _atEnd = true;
    if (mode == WrapMode::Once) _playing = false;
    return;
  }
  if (_atEnd) {
    if (!repeats) return;  // ClampForever holds the end
    ++_pass;
    // With length 0.6, a step of 0.25 from 0.5 stops at 0.6 and carries 0.15. The next step of 0.1
    // resumes at 0.15 and ends at 0.25, with a segment from 0 so that the carried stretch is
    // covered too.
    _time = _carry;
    _carry = 0;
    _atEnd = false;
    _passStart = true;
  }
  const bool backwards = mode == WrapMode::PingPong && _pass % 2 == 1;
  auto sample = [&](float t) { return backwards ? len - t : t; };
  const float from = _passStart ? 0.f : _time;
  _segIncludesFrom = _passStart;
  _passStart = false;
  _time += dt;
  if (_time >= len) {
    const float over = _time - len;
    // Reduced below one length so that the next pass cannot begin past its own end.
    _carry = repeats ? (over >= len ? Math::Repeat(over, len) : over) : 0.f;
    _time = len;
    _atEnd = true;
    if (mode == WrapMode::Once) _playing = false;
  }
  _segFrom = sample(from);
  _segTo = sample(_time);
  _segValid = true;
}

}  // namespace eng
