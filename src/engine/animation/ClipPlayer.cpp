/*
 * Gives the mixer a front that works by clip name. A call looks its state up in the mixer and
 * hands it on; each physics step advances the mixer, which is given the animator of the same
 * object to work on, and then sends out the clip events gathered on the way. The authored clips
 * are registered in Awake, so the automatic start in OnEnable relies on Awake having run.
 */
#include "engine/animation/ClipPlayer.h"

#include "engine/animation/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

#include <algorithm>

namespace eng {

ClipPlayer::ClipPlayer() = default;
ClipPlayer::~ClipPlayer() = default;

// The animator is looked up or added only while the reference is empty. SetDriver runs on every
// call, so enabling the player again makes it the driver once more.
Animator* ClipPlayer::EnsureAnimator() {
  if (!_animator) {
    Animator* a = Owner().GetComponent<Animator>();
    if (!a) a = &Owner().AddComponent<Animator>();
    _animator = a;
  }
  _animator->SetDriver(this);
  return _animator.Get();
}

Animator* ClipPlayer::GetAnimator() const { return _animator.Get(); }

void ClipPlayer::Awake() {
  EnsureAnimator();
  _mixer.SetDefaultWrapMode(_wrapMode);
  for (const ClipEntry& e : _clips) AddClip(e._clip.Get(), e._name, e._speed, e._wrapMode);
}

void ClipPlayer::OnEnable() {
  EnsureAnimator();
  // The lookup comes first so that a default name without a clip is passed over quietly; Play
  // would log a warning through Named.
  if (_playAutomatically && !_defaultClip.empty() && _mixer.Find(_defaultClip)) Play(_defaultClip);
}

void ClipPlayer::FixedUpdate() { Advance(Time::DeltaTime()); }

void ClipPlayer::Advance(float dt) {
  Animator* animator = _animator.Get();
  _fired.clear();
  // Without an animator the clips are still timed, at speed 1. With dt 0.02 and an animator speed
  // of 0.5, a state moves 0.01 s before its own speed is applied.
  _mixer.Step(dt, animator ? animator->Speed() : 1.f, animator, &_fired);
  // Handlers may play or remove clips, so events go out after the step is complete.
  for (const FiredAnimationEvent& f : _fired) OnClipEvent.Invoke(f.state, *f.event);
}

void ClipPlayer::Sample() {
  if (Animator* a = _animator.Get()) _mixer.Sample(*a);
}

AnimationState* ClipPlayer::AddClip(const AnimationClip* clip, std::string_view name, float speed, WrapMode mode) {
  AnimationState* s = _mixer.Add(name, clip, speed, mode);
  if (!s) return nullptr;
  // Forgets an earlier warning, so the name is reported again if its clip is later removed.
  std::erase(_warned, std::string(name));
  if (Animator* a = _animator.Get()) a->PrepareClip(*clip);
  return s;
}

bool ClipPlayer::RemoveClip(std::string_view name) { return _mixer.Remove(name); }

void ClipPlayer::RemoveClip(const AnimationClip* clip) { _mixer.RemoveClip(clip); }

void ClipPlayer::RemoveAllClips() { _mixer.Clear(); }

const AnimationClip* ClipPlayer::GetClip(std::string_view name) const {
  const AnimationState* s = _mixer.Find(name);
  return s ? s->Clip() : nullptr;
}

AnimationState* ClipPlayer::GetState(std::string_view name) const { return _mixer.Find(name); }

// Play and CrossFade share the list of warned names: one that failed in the first stays quiet in
// the second.
AnimationState* ClipPlayer::Named(std::string_view name, const char* action) {
  if (AnimationState* s = _mixer.Find(name)) return s;
  const std::string key(name);
  if (std::find(_warned.begin(), _warned.end(), key) == _warned.end()) {
    _warned.push_back(key);
    Log::Warning("Clip player on \"", Owner().Name(), "\" cannot ", action, " \"", key, "\": no clip of that name");
  }
  return nullptr;
}

bool ClipPlayer::Play(std::string_view name) {
  AnimationState* s = Named(name, "play");
  if (!s) return false;
  _mixer.Play(*s);
  return true;
}

bool ClipPlayer::Play() { return !_defaultClip.empty() && Play(_defaultClip); }

bool ClipPlayer::CrossFade(std::string_view name, float fadeLength) {
  AnimationState* s = Named(name, "cross-fade to");
  if (!s) return false;
  _mixer.CrossFade(*s, fadeLength);
  return true;
}

void ClipPlayer::Stop() { _mixer.Stop(); }

void ClipPlayer::Stop(std::string_view name) {
  if (AnimationState* s = _mixer.Find(name)) _mixer.Stop(*s);
}

void ClipPlayer::Rewind(std::string_view name) {
  if (AnimationState* s = _mixer.Find(name)) _mixer.Rewind(*s);
}

bool ClipPlayer::IsPlaying(std::string_view name) const {
  const AnimationState* s = _mixer.Find(name);
  return s && AnimationMixer::IsPlaying(*s);
}

const std::string& ClipPlayer::CurrentClipName() const {
  // Static because the method returns a reference, which has to outlive the call.
  static const std::string kNone;
  return _mixer.Current() ? _mixer.Current()->Name() : kNone;
}

float ClipPlayer::Speed() const { return _animator ? _animator->Speed() : 1.f; }

void ClipPlayer::SetSpeed(float speed) {
  // The speed is kept in the animator alone; while there is none, the call changes nothing and
  // Speed() reads 1.
  if (Animator* a = _animator.Get()) a->SetSpeed(speed);
}

void ClipPlayer::SetWrapMode(WrapMode mode) {
  _wrapMode = mode;
  _mixer.SetDefaultWrapMode(mode);
}

}  // namespace eng
