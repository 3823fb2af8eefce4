// The animator: writes clip poses onto a model's bones and reports the root motion of the frame.
//
// Bones are found by the tracks' paths under the avatar root (its own object unless
// SetAvatarRoot names another), bound on first use and kept; Rebind() forgets the binding so
// that the next pose binds afresh (after bones were replaced). A bone's rest pose is its local
// pose when it was first bound; bones a clip leaves out, or that no clip animates any more,
// return to it.
//
// Two ways to drive it:
//   - A ClipPlayer on the same object takes it over and calls Evaluate every physics step.
//   - On its own it plays one clip or a cross-fade of two (Play/CrossFade, or the clips bound to
//     its bool and trigger parameters), advanced every frame by scaled time x speed.
//
// Root motion: every step's displacement from the clips' root-motion curves is turned into
// world space (the animator's rotation and scale) and summed over the frame: DeltaPosition()
// and DeltaRotation() read this frame's sum (zero in a frame without steps). With
// applyRootMotion the animator also moves its own transform by it; otherwise the owner does.
//
// Culling: the renderer (or the owner) says whether the model is visible. CullUpdateTransforms
// keeps time and root motion going while invisible but writes no bones; CullCompletely stops
// everything while invisible.
#pragma once

#include "engine/animation/AnimationMixer.h"
#include "engine/assets/Fields.h"
#include "engine/assets/References.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace eng {

class Transform;

class Animator : public Component {
 public:
  enum class CullingMode : int32_t { AlwaysAnimate = 0, CullUpdateTransforms = 1, CullCompletely = 2 };

  // A clip started by a parameter: a bool reaching `_value`, or a trigger being set.
  struct ParameterClip {
    std::string _parameter;
    bool _trigger = false;
    bool _value = true;
    AssetRef<AnimationClip> _clip;
    float _fadeLength = 0.1f;  // seconds; 0 switches at once
    ENG_FIELDS(_parameter, _trigger, _value, _clip, _fadeLength)
  };

  float _speed = 1;
  bool _applyRootMotion = false;
  CullingMode _cullingMode = CullingMode::AlwaysAnimate;
  AssetRef<AnimationClip> _defaultClip;  // played when enabled (own playback only)
  std::vector<ParameterClip> _parameterClips;
  ENG_FIELDS(_speed, _applyRootMotion, _cullingMode, _defaultClip, _parameterClips)

  Animator();
  ~Animator() override;

  float Speed() const { return _speed; }
  void SetSpeed(float speed) { _speed = speed; }
  bool ApplyRootMotion() const { return _applyRootMotion; }
  void SetApplyRootMotion(bool apply) { _applyRootMotion = apply; }

  // Own playback (ignored while a ClipPlayer drives this animator).
  void Play(const AnimationClip* clip);
  void CrossFade(const AnimationClip* clip, float fadeLength);
  void Stop();
  const AnimationClip* CurrentClip() const;
  // The own playback's current state (time, position), or null.
  AnimationState* CurrentState() const;

  // Parameters. Names are hashed (StringToHash); the hash overloads skip the hashing.
  static int32_t StringToHash(std::string_view name);
  void SetBool(std::string_view name, bool value) { SetBool(StringToHash(name), value); }
  void SetBool(int32_t id, bool value);
  bool GetBool(std::string_view name) const { return GetBool(StringToHash(name)); }
  bool GetBool(int32_t id) const;
  // A trigger stays set until a parameter clip consumes it or ResetTrigger clears it.
  void SetTrigger(std::string_view name) { SetTrigger(StringToHash(name)); }
  void SetTrigger(int32_t id);
  void ResetTrigger(std::string_view name) { ResetTrigger(StringToHash(name)); }
  void ResetTrigger(int32_t id);
  bool GetTrigger(std::string_view name) const { return GetTrigger(StringToHash(name)); }
  bool GetTrigger(int32_t id) const;

  // Root motion of the current frame, in world space.
  Vec3 DeltaPosition() const;
  Quat DeltaRotation() const;

  // Forgets the bone binding; the next pose binds again by path. Rest poses of bones that were
  // bound before are kept, so rebinding a posed model does not make the pose its rest.
  void Rebind();
  // Binds to the bone hierarchy under `root` instead of its own object (null: its own object),
  // e.g. after a skin swap; rebinds.
  void SetAvatarRoot(Transform* root);
  Transform& AvatarRoot() const;
  // The bone a clip path binds to, or null.
  Transform* FindBone(std::string_view path) const;

  CullingMode GetCullingMode() const { return _cullingMode; }
  void SetCullingMode(CullingMode mode) { _cullingMode = mode; }
  void SetVisible(bool visible);
  bool IsVisible() const { return _visible; }
  // Whether time advances / bones are written now, under the culling mode.
  bool ShouldAdvance() const { return _visible || _cullingMode != CullingMode::CullCompletely; }
  bool ShouldWriteBones() const { return _visible || _cullingMode == CullingMode::AlwaysAnimate; }

  // Low level, for players: writes the blend of `layers` onto the bones (skipped while culled
  // unless `force`).
  void Evaluate(std::span<const AnimationLayer> layers, bool force = false);
  // Adds one step's root displacement (animator-local x, z and yaw degrees).
  void AddRootMotion(float x, float z, float yawDegrees);
  // True when a pose was skipped (culling, rebind) and the next one must be written.
  bool PoseStale() const { return _poseStale; }

  // The player now driving this animator (set by ClipPlayer), or null.
  void SetDriver(Component* driver) { _driver = driver; }
  bool Driven() const { return static_cast<bool>(_driver); }

  // Fires for events of the own playback's clips.
  Event<const AnimationClip&, const AnimationEvent&> OnClipEvent;

  // Matches the clip's tracks to bones now rather than on its first played frame, so that
  // playing it later allocates nothing. The clip player does it as clips are added.
  void PrepareClip(const AnimationClip& clip) { TrackMap(clip); }

  void OnEnable() override;
  void Update() override;

 private:
  struct Binding;
  int BindingFor(const std::string& path);
  const std::vector<int>& TrackMap(const AnimationClip& clip);
  void ApplyParameterClip(int32_t id, bool trigger, bool value);
  void EnsureRootFrame();

  AnimationMixer _mixer;
  Ref<Component> _driver;
  Ref<Transform> _avatarRoot;
  bool _visible = true;
  bool _poseStale = true;

  std::vector<Binding> _bindings;
  std::unordered_map<const AnimationClip*, std::vector<int>> _trackMaps;
  struct KnownRest;
  std::vector<KnownRest> _knownRest;

  std::vector<std::pair<int32_t, bool>> _bools;
  std::vector<int32_t> _triggers;

  int64_t _rootFrame = -1;
  Vec3 _deltaPosition{0};
  Quat _deltaRotation{1, 0, 0, 0};
  std::vector<FiredAnimationEvent> _fired;  // scratch
};

}  // namespace eng
