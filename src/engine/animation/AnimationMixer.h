// The playback core shared by the clip player and the animator's own playback: a set of named
// states, play and cross-fade, and one step that moves fades and times, reports root motion and
// events, and writes the blended pose through an Animator.
//
// Play(state) stops every other state at once. CrossFade(state, length) starts the state if it
// is not playing and moves its weight linearly from where it is to 1 over `length` seconds,
// while every other state with weight moves linearly to 0 over the same time and stops (rewound)
// when it gets there. A state fading out still shows and moves, but no longer counts as
// playing and fires no events.
#pragma once

#include "engine/animation/AnimationState.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class Animator;

// One clip of a blend: the clip time to show and its weight (weights add up to at most 1).
struct AnimationLayer {
  const AnimationClip* clip = nullptr;
  float time = 0;
  float weight = 0;
};

struct FiredAnimationEvent {
  std::string state;
  const AnimationEvent* event = nullptr;
};

class AnimationMixer {
 public:
  AnimationMixer();
  ~AnimationMixer();
  AnimationMixer(const AnimationMixer&) = delete;
  AnimationMixer& operator=(const AnimationMixer&) = delete;

  // Adds a state, or gives an existing one of that name the new clip, speed and wrap mode
  // (keeping whether it plays; its time is clamped to the new clip). Null without a clip.
  AnimationState* Add(std::string_view name, const AnimationClip* clip, float speed = 1,
                      WrapMode mode = WrapMode::Default);
  bool Remove(std::string_view name);
  // Removes every state that uses `clip`.
  void RemoveClip(const AnimationClip* clip);
  void Clear();
  AnimationState* Find(std::string_view name) const;
  const std::vector<std::unique_ptr<AnimationState>>& States() const { return _states; }

  WrapMode DefaultWrapMode() const { return _defaultWrap; }
  void SetDefaultWrapMode(WrapMode mode);

  void Play(AnimationState& state);
  void CrossFade(AnimationState& state, float length);
  // Stops and rewinds; the bones keep their last pose.
  void Stop();
  void Stop(AnimationState& state);
  // Back to time 0 of a first pass, playing or not.
  void Rewind(AnimationState& state);
  // The last state played or cross-faded to (it may have ended), or null.
  AnimationState* Current() const { return _current; }
  // Playing and not fading out.
  static bool IsPlaying(const AnimationState& state) { return state.Playing() && !state.FadingOut(); }
  bool IsPlaying() const;

  // One step of `dt` seconds; `speed` multiplies every state's own speed. Root motion and the
  // pose go to `animator` (when given) according to its culling; fired events are appended to
  // `events` (when given), to be dispatched by the caller once the step is over.
  void Step(float dt, float speed, Animator* animator, std::vector<FiredAnimationEvent>* events);
  // Writes the pose of the states as they stand, without advancing.
  void Sample(Animator& animator);
  // Makes the next step write the pose even if nothing moved.
  void MarkDirty() { _dirty = true; }

 private:
  void StartOrResume(AnimationState& state);
  void CollectLayers(bool includeFaded);
  void FireEvents(const AnimationState& state, std::vector<FiredAnimationEvent>& out) const;

  std::vector<std::unique_ptr<AnimationState>> _states;
  AnimationState* _current = nullptr;
  WrapMode _defaultWrap = WrapMode::Default;
  bool _dirty = true;
  std::vector<AnimationState*> _fadedOut;  // scratch: states whose fade out ended this step
  std::vector<AnimationLayer> _layers;     // scratch
};

}  // namespace eng
