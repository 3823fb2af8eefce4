/*
 * Holds named states and turns each time step into one blended pose. Step moves fades, then times;
 * StepTime leaves a clip-time segment in each moving state, from which the same step reads root
 * motion and events. States with weight then become layers for Animator::Evaluate, and those whose
 * fade out ended are stopped only after that. _dirty carries changes made between steps, so a pose
 * is written even when no time moves.
 */
#include "engine/animation/AnimationMixer.h"

#include "engine/animation/Animator.h"

#include <algorithm>

namespace eng {

AnimationMixer::AnimationMixer() = default;
AnimationMixer::~AnimationMixer() = default;

AnimationState* AnimationMixer::Add(std::string_view name, const AnimationClip* clip, float speed, WrapMode mode) {
  if (!clip) return nullptr;
  clip->Prepare();
  AnimationState* s = Find(name);
  if (!s) {
    _states.push_back(std::make_unique<AnimationState>(std::string(name), clip));
    s = _states.back().get();
  } else {
    s->_clip = clip;
    _dirty = true;
  }
  s->_playerDefault = _defaultWrap;
  s->_speed = s->_registeredSpeed = speed;
  s->_wrapMode = mode;
  // The default, speed and mode are set first because SetTime reads the effective wrap mode. It
  // gets exactly the new length, so even a Loop state is held rather than wrapped: 0.9 s on a 0.6
  // s clip becomes 0.6 with the pass ended.
  if (s->_time > s->Length()) s->SetTime(s->Length());
  return s;
}

bool AnimationMixer::Remove(std::string_view name) {
  for (auto it = _states.begin(); it != _states.end(); ++it) {
    if ((*it)->Name() != name) continue;
    if (_current == it->get()) _current = nullptr;
    _states.erase(it);
    _dirty = true;
    return true;
  }
  return false;
}

void AnimationMixer::RemoveClip(const AnimationClip* clip) {
  // Tested before the erase, which destroys the state _current may point to.
  if (_current && _current->Clip() == clip) _current = nullptr;
  std::erase_if(_states, [clip](const std::unique_ptr<AnimationState>& s) { return s->Clip() == clip; });
  _dirty = true;
}

void AnimationMixer::Clear() {
  _states.clear();
  _current = nullptr;
  _dirty = true;
}

AnimationState* AnimationMixer::Find(std::string_view name) const {
  for (const auto& s : _states)
    if (s->Name() == name) return s.get();
  return nullptr;
}

void AnimationMixer::SetDefaultWrapMode(WrapMode mode) {
  _defaultWrap = mode;
  for (auto& s : _states) s->_playerDefault = mode;
}

void AnimationMixer::StartOrResume(AnimationState& s) {
  // A finished pass of a clip that does not repeat starts over; a stopped or scrubbed state
  // resumes from its time.
  const WrapMode m = s.EffectiveWrapMode();
  if (!s.Playing() && s.PassEnded() && m != WrapMode::Loop && m != WrapMode::PingPong) s.Rewind();
  s.Start();
}

void AnimationMixer::Play(AnimationState& state) {
  // A finished Once state no longer plays but keeps its weight, so both tests are needed to drop
  // its held pose. A state with neither is left alone and keeps a time set by SetTime.
  for (auto& s : _states)
    if (s.get() != &state && (s->Playing() || s->Weight() > 0)) s->StopNow();
  StartOrResume(state);
  state._weight = 1;
  state._fading = false;
  _current = &state;
  _dirty = true;
}

void AnimationMixer::CrossFade(AnimationState& state, float length) {
  if (!(length > 0)) return Play(state);
  if (!state.Playing()) StartOrResume(state);
  // Starts from the present weight, so an interrupted fade does not jump: a state caught at 2/3 on
  // its way out climbs back from 2/3.
  state.FadeTo(1, length);
  for (auto& s : _states) {
    if (s.get() == &state) continue;
    if (s->Weight() > 0)
      s->FadeTo(0, length);
    else if (s->Playing())
      s->StopNow();
  }
  _current = &state;
  _dirty = true;
}

void AnimationMixer::Stop() {
  for (auto& s : _states) s->StopNow();
  _current = nullptr;
}

void AnimationMixer::Stop(AnimationState& state) {
  state.StopNow();
  if (_current == &state) _current = nullptr;
}

void AnimationMixer::Rewind(AnimationState& state) {
  state.Rewind();
  _dirty = true;
}

bool AnimationMixer::IsPlaying() const {
  return std::any_of(_states.begin(), _states.end(), [](const auto& s) { return IsPlaying(*s); });
}

void AnimationMixer::CollectLayers(bool includeFaded) {
  _layers.clear();
  for (const auto& s : _states) {
    // A state that has just reached weight 0 adds nothing to the sums, but its layer still marks
    // its channels as covered in Evaluate, so they blend towards rest by the total weight.
    const bool faded = includeFaded && std::find(_fadedOut.begin(), _fadedOut.end(), s.get()) != _fadedOut.end();
    if (s->Weight() > 0 || faded) _layers.push_back({s->Clip(), s->SampleTime(), s->Weight()});
  }
}

void AnimationMixer::FireEvents(const AnimationState& s, std::vector<FiredAnimationEvent>& out) const {
  const float a = s._segFrom, b = s._segTo;
  const bool inclusive = s._segIncludesFrom;
  for (const AnimationEvent& e : s.Clip()->Events()) {
    // The segment's start is left out so that an event on a step boundary fires once: 0.2 to 0.4
    // fires an event at 0.4, and 0.4 to 0.6 does not. On reversed passes b is below a and the
    // comparisons flip.
    const bool hit = b >= a ? ((inclusive ? e.time >= a : e.time > a) && e.time <= b)
                            : ((inclusive ? e.time <= a : e.time < a) && e.time >= b);
    if (hit) out.push_back({s.Name(), &e});
  }
}

void AnimationMixer::Step(float dt, float speed, Animator* animator, std::vector<FiredAnimationEvent>* events) {
  if (animator && !animator->ShouldAdvance()) return;
  if (!(dt > 0)) return;
  const float playerSpeed = std::max(speed, 0.f);

  bool moved = false;
  _fadedOut.clear();
  for (auto& s : _states) {
    // Read before StepFade, which clears the flag on the last step of a fade although the weight
    // still changes.
    moved |= s->Fading();
    if (s->StepFade(dt)) _fadedOut.push_back(s.get());
  }
  float total = 0;
  for (auto& s : _states) {
    s->StepTime(dt * playerSpeed * std::max(s->Speed(), 0.f));
    moved |= s->_segValid;
    total += s->Weight();
  }

  if (animator) {
    // Weights above 1 in total are scaled down (1 and 0.5 become 2/3 and 1/3), but a smaller total
    // is not scaled up. Evaluate uses the same rule, which keeps root motion in step with the
    // pose.
    const float norm = total > 1 ? 1 / total : 1.f;
    float x = 0, z = 0, yaw = 0;
    bool any = false;
    for (auto& s : _states) {
      if (!s->_segValid || s->Weight() <= 0 || !s->Clip()->HasRootMotion()) continue;
      // StepTime holds a pass at its end, so a segment does not cross the loop seam and the plain
      // difference is the distance covered.
      const RootMotionSample from = s->Clip()->SampleRootMotion(s->_segFrom);
      const RootMotionSample to = s->Clip()->SampleRootMotion(s->_segTo);
      const float w = s->Weight() * norm;
      x += (to.x - from.x) * w;
      z += (to.z - from.z) * w;
      yaw += (to.yaw - from.yaw) * w;
      any = true;
    }
    if (any) animator->AddRootMotion(x, z, yaw);
  }

  if (events)
    for (auto& s : _states)
      if (s->_segValid && !s->FadingOut() && !s->Clip()->Events().empty()) FireEvents(*s, *events);

  if (animator && (moved || _dirty || !_fadedOut.empty() || animator->PoseStale())) {
    CollectLayers(true);
    if (!_layers.empty()) animator->Evaluate(_layers);
    // Can be cleared even if Evaluate skipped the bones, because it then sets _poseStale, which
    // opens this branch again.
    _dirty = false;
  }
  // Must follow CollectLayers, since StopNow rewinds the time being shown.
  for (AnimationState* s : _fadedOut) s->StopNow();
}

void AnimationMixer::Sample(Animator& animator) {
  // Keeps states from the last step's finished fades out of this pose; the forced Evaluate also
  // ignores culling.
  _fadedOut.clear();
  CollectLayers(false);
  if (!_layers.empty()) animator.Evaluate(_layers, true);
}

}  // namespace eng
