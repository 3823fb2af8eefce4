// The clip player: named clips on top of the animator of its object, played, cross-faded and
// timed in the physics step. The fight code registers clips under fixed names and moves' ids,
// switches between them and reads the clip time and position.
//
//   ClipPlayer& p = model.AddComponent<ClipPlayer>();
//   p.AddClip(idle, "Idle", 1, WrapMode::Loop);
//   p.AddClip(slash, "Slash");
//   p.SetDefaultClip("Idle");      // played when the player is enabled
//   p.CrossFade("Slash", 0.1f);    // Slash 0 -> 1 and Idle 1 -> 0, linearly over 0.1 s
//   ... p.GetState("Slash")->NormalizedTime() == 1 once the pass has ended
//
// Each FixedUpdate advances every state by the step x the animator's speed (the global speed)
// x the state's speed, under the time rules of AnimationState: a Once clip stops at its end
// holding its last pose with its time at the length (position 1); a Loop clip reads position 1
// for the one step that reached the end and restarts from 0 on the next. Play and CrossFade do
// not restart a clip that is playing or still fading out (a walk resumes its cycle); a caller
// that needs the start (a move) calls Rewind first. Unknown names log a warning once and
// return false.
#pragma once

#include "engine/animation/AnimationMixer.h"
#include "engine/assets/Fields.h"
#include "engine/assets/References.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"

#include <string>
#include <string_view>
#include <vector>

namespace eng {

class Animator;

class ClipPlayer : public Component {
 public:
  // A clip registered from the template.
  struct ClipEntry {
    std::string _name;
    AssetRef<AnimationClip> _clip;
    float _speed = 1;
    WrapMode _wrapMode = WrapMode::Default;
    ENG_FIELDS(_name, _clip, _speed, _wrapMode)
  };

  std::vector<ClipEntry> _clips;
  std::string _defaultClip;        // name of the clip played when enabled; empty for none
  bool _playAutomatically = true;
  WrapMode _wrapMode = WrapMode::Default;  // for states and clips that leave it Default
  ENG_FIELDS(_clips, _defaultClip, _playAutomatically, _wrapMode)

  ClipPlayer();
  ~ClipPlayer() override;

  // Registers `clip` under `name`, or replaces the clip, speed and wrap mode of that name.
  // Returns the state, or null without a clip.
  AnimationState* AddClip(const AnimationClip* clip, std::string_view name, float speed = 1,
                          WrapMode mode = WrapMode::Default);
  bool RemoveClip(std::string_view name);
  void RemoveClip(const AnimationClip* clip);
  void RemoveAllClips();
  const AnimationClip* GetClip(std::string_view name) const;
  AnimationState* GetState(std::string_view name) const;
  size_t GetClipCount() const { return _mixer.States().size(); }

  bool Play(std::string_view name);
  // Plays the default clip.
  bool Play();
  bool CrossFade(std::string_view name, float fadeLength = 0.3f);
  // Stops and rewinds every clip (or one); the model keeps its last pose.
  void Stop();
  void Stop(std::string_view name);
  // Puts a clip back to time 0 without changing whether it plays.
  void Rewind(std::string_view name);

  // Playing and not fading out after a cross-fade to another clip.
  bool IsPlaying(std::string_view name) const;
  // Any clip playing (the `isPlaying` of the fight code).
  bool IsPlaying() const { return _mixer.IsPlaying(); }
  // The last clip played or cross-faded to (it may have ended), or null / "".
  AnimationState* CurrentState() const { return _mixer.Current(); }
  const std::string& CurrentClipName() const;

  // The global speed (the animator's speed).
  float Speed() const;
  void SetSpeed(float speed);

  WrapMode DefaultWrapMode() const { return _wrapMode; }
  void SetWrapMode(WrapMode mode);
  const std::string& DefaultClip() const { return _defaultClip; }
  void SetDefaultClip(std::string_view name) { _defaultClip = std::string(name); }

  // Writes the current pose at the current times now, without advancing.
  void Sample();
  // One physics step of `dt` seconds (FixedUpdate calls it with the fixed step).
  void Advance(float dt);

  Animator* GetAnimator() const;

  // Fires for clip events passed during a step: the state's name and the event.
  Event<const std::string&, const AnimationEvent&> OnClipEvent;

  void Awake() override;
  void OnEnable() override;
  void FixedUpdate() override;

 private:
  AnimationState* Named(std::string_view name, const char* action);
  Animator* EnsureAnimator();

  AnimationMixer _mixer;
  Ref<Animator> _animator;
  std::vector<std::string> _warned;
  std::vector<FiredAnimationEvent> _fired;  // scratch
};

}  // namespace eng
