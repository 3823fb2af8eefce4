/*
 * Blends weighted clip layers onto a model's bones, and plays clips through its own mixer while
 * Driven() is false. Update steps that mixer, which calls back into AddRootMotion and Evaluate.
 * Evaluate maps tracks to bindings by bone path, sums each channel, then fills missing weight from
 * the rest pose and the bone's present pose. Track maps hold indices into _bindings, so both must
 * be cleared together, as Rebind does.
 */
#include "engine/animation/Animator.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

#include <algorithm>

namespace eng {

namespace {
constexpr uint8_t kPos = 1, kRot = 2, kScale = 4;
}

struct Animator::Binding {
  std::string path;
  Ref<Transform> bone;
  bool attempted = false;
  bool found = false;
  Vec3 restPosition{0};
  Quat restRotation{1, 0, 0, 0};
  Vec3 restScale{1};

  // One evaluation's sums.
  Vec3 position{0};
  float positionWeight = 0;
  // Zero rather than identity because it accumulates a weighted sum; identity would add a share of
  // no rotation.
  Quat rotation{0, 0, 0, 0};
  Quat firstRotation{1, 0, 0, 0};
  bool hasFirst = false;
  float rotationWeight = 0;
  Vec3 scale{0};
  float scaleWeight = 0;
  uint8_t covered = 0;  // channels some layer animates now
  uint8_t written = 0;  // channels written by the last evaluation
};

// Rest poses outlive Rebind. A bone bound again may be in the middle of an animation, and reading
// its transform then would make that pose its rest.
struct Animator::KnownRest {
  Ref<Transform> bone;
  Vec3 position;
  Quat rotation;
  Vec3 scale;
};

Animator::Animator() = default;
Animator::~Animator() = default;

int32_t Animator::StringToHash(std::string_view name) {
  uint32_t h = 2166136261u;
  // Taking unsigned bytes gives names with bytes above 127 the same hash on every platform, and
  // the unsigned multiply wraps by definition.
  for (unsigned char c : name) {
    h ^= c;
    h *= 16777619u;
  }
  return static_cast<int32_t>(h);
}

// ---- own playback ----------------------------------------------------------------------------

namespace {
// Own playback keys states by clip object: two clips may share a file name (parsed in code).
std::string StateName(const AnimationClip& clip) {
  return clip.File() + "@" + std::to_string(reinterpret_cast<uintptr_t>(&clip));
}
}  // namespace

void Animator::Play(const AnimationClip* clip) {
  if (!clip || Driven()) return;
  // Playing the same clip again finds its existing state. Add then resets its speed to 1 and its
  // own wrap mode to Default, but keeps its time.
  if (AnimationState* s = _mixer.Add(StateName(*clip), clip)) _mixer.Play(*s);
}

void Animator::CrossFade(const AnimationClip* clip, float fadeLength) {
  if (!clip || Driven()) return;
  if (AnimationState* s = _mixer.Add(StateName(*clip), clip)) _mixer.CrossFade(*s, fadeLength);
}

void Animator::Stop() { _mixer.Stop(); }

const AnimationClip* Animator::CurrentClip() const { return _mixer.Current() ? _mixer.Current()->Clip() : nullptr; }

AnimationState* Animator::CurrentState() const { return _mixer.Current(); }

void Animator::OnEnable() {
  if (!Driven() && _defaultClip) Play(_defaultClip.Get());
}

void Animator::Update() {
  if (Driven() || _mixer.States().empty()) return;
  _fired.clear();
  _mixer.Step(Time::DeltaTime(), _speed, this, &_fired);
  // Handlers run after the step and may play or remove states, so each state is looked up again by
  // name and its event is dropped if the state has gone.
  for (const FiredAnimationEvent& f : _fired)
    if (const AnimationState* s = _mixer.Find(f.state)) OnClipEvent.Invoke(*s->Clip(), *f.event);
}

// ---- parameters ------------------------------------------------------------------------------

void Animator::ApplyParameterClip(int32_t id, bool trigger, bool value) {
  for (const ParameterClip& p : _parameterClips) {
    if (p._trigger != trigger || StringToHash(p._parameter) != id) continue;
    if (!trigger && p._value != value) continue;
    if (p._clip) CrossFade(p._clip.Get(), p._fadeLength);
    // The first matching entry ends the search, even when it has no clip.
    return;
  }
}

void Animator::SetBool(int32_t id, bool value) {
  auto it = std::find_if(_bools.begin(), _bools.end(), [id](const auto& b) { return b.first == id; });
  // An id not set before counts as false: a first SetBool(id, false) starts no clip, and repeating
  // a value does not restart one.
  const bool old = it != _bools.end() && it->second;
  if (it == _bools.end())
    _bools.emplace_back(id, value);
  else
    it->second = value;
  if (old != value) ApplyParameterClip(id, false, value);
}

bool Animator::GetBool(int32_t id) const {
  for (const auto& b : _bools)
    if (b.first == id) return b.second;
  return false;
}

void Animator::SetTrigger(int32_t id) {
  const bool consumed = std::any_of(_parameterClips.begin(), _parameterClips.end(), [id](const ParameterClip& p) {
    return p._trigger && StringToHash(p._parameter) == id;
  });
  // A trigger with a matching entry is used up at once, so GetTrigger reads false afterwards.
  // Others stay set, stored once, until ResetTrigger.
  if (consumed) {
    ResetTrigger(id);
    ApplyParameterClip(id, true, true);
    return;
  }
  if (!GetTrigger(id)) _triggers.push_back(id);
}

void Animator::ResetTrigger(int32_t id) { std::erase(_triggers, id); }

bool Animator::GetTrigger(int32_t id) const { return std::find(_triggers.begin(), _triggers.end(), id) != _triggers.end(); }

// ---- root motion -----------------------------------------------------------------------------

void Animator::EnsureRootFrame() {
  // The first motion of a frame clears the previous frame's deltas and later calls add up. The
  // getters compare the same frame number, so a frame without motion reads as none.
  if (_rootFrame == Time::FrameCount()) return;
  _rootFrame = Time::FrameCount();
  _deltaPosition = Vec3(0);
  _deltaRotation = Quat(1, 0, 0, 0);
}

void Animator::AddRootMotion(float x, float z, float yawDegrees) {
  EnsureRootFrame();
  Transform& t = GetTransform();
  // Converted before the turn is applied, so the displacement follows the heading the step began
  // with.
  const Vec3 world = t.TransformVector(Vec3(x, 0, z));
  const Quat turn = Math::AngleAxis(yawDegrees, Math::Up);
  _deltaPosition += world;
  _deltaRotation = turn * _deltaRotation;
  if (_applyRootMotion) t.SetPositionAndRotation(t.Position() + world, turn * t.Rotation());
}

Vec3 Animator::DeltaPosition() const { return _rootFrame == Time::FrameCount() ? _deltaPosition : Vec3(0); }

Quat Animator::DeltaRotation() const { return _rootFrame == Time::FrameCount() ? _deltaRotation : Quat(1, 0, 0, 0); }

// ---- binding ---------------------------------------------------------------------------------

Transform& Animator::AvatarRoot() const { return _avatarRoot ? *_avatarRoot : GetTransform(); }

Transform* Animator::FindBone(std::string_view path) const { return AnimationClip::FindBone(AvatarRoot(), path); }

void Animator::Rebind() {
  _bindings.clear();
  _trackMaps.clear();
  // Only destroyed bones are forgotten; living ones keep the rest pose first recorded for them.
  std::erase_if(_knownRest, [](const KnownRest& k) { return !k.bone; });
  _poseStale = true;
  _mixer.MarkDirty();
}

void Animator::SetAvatarRoot(Transform* root) {
  _avatarRoot = root;
  Rebind();
}

void Animator::SetVisible(bool visible) {
  // Bone writes may have been skipped while hidden, so the next step must write a pose even if
  // nothing moves.
  if (visible && !_visible) _poseStale = true;
  _visible = visible;
}

int Animator::BindingFor(const std::string& path) {
  // Clips that name the same path share one binding, which is what lets their channels add up on
  // one bone. An index is returned because push_back can move the bindings.
  for (size_t i = 0; i < _bindings.size(); ++i)
    if (_bindings[i].path == path) return static_cast<int>(i);
  Binding b;
  b.path = path;
  _bindings.push_back(std::move(b));
  return static_cast<int>(_bindings.size() - 1);
}

const std::vector<int>& Animator::TrackMap(const AnimationClip& clip) {
  auto it = _trackMaps.find(&clip);
  if (it != _trackMaps.end()) return it->second;
  std::vector<int> map;
  map.reserve(clip.Tracks().size());
  for (const BoneTrack& t : clip.Tracks()) map.push_back(BindingFor(t.path));
  return _trackMaps.emplace(&clip, std::move(map)).first->second;
}

// ---- evaluation ------------------------------------------------------------------------------

void Animator::Evaluate(std::span<const AnimationLayer> layers, bool force) {
  if (!force && !ShouldWriteBones()) {
    // Makes the mixer call again on later steps until a write goes through.
    _poseStale = true;
    return;
  }
  float total = 0;
  for (const AnimationLayer& l : layers) total += std::max(l.weight, 0.f);
  const float norm = total > 1 ? 1 / total : 1.f;
  // The share of the pose the layers own. A lone layer at 0.25 gives norm 1 and w 0.25, leaving
  // 0.75 to the bone's present pose.
  const float w = std::min(total, 1.f);

  auto resolve = [this](Binding& b) {
    // A bone that was found once but has since been destroyed is looked up again (a model
    // rebuilt under the same names); one that was never found stays unbound until Rebind.
    if (b.bone || (b.attempted && !b.found)) return;
    b.attempted = true;
    Transform* t = AnimationClip::FindBone(AvatarRoot(), b.path);
    b.bone = t;
    b.found = t != nullptr;
    if (!t) return;
    auto known = std::find_if(_knownRest.begin(), _knownRest.end(), [t](const KnownRest& k) { return k.bone.Get() == t; });
    if (known != _knownRest.end()) {
      b.restPosition = known->position;
      b.restRotation = known->rotation;
      b.restScale = known->scale;
    } else {
      // The first sight of a bone defines its rest pose. Bones are written only in the loop after
      // all layers are sampled, so this reads the transform before this evaluation touches it.
      b.restPosition = t->LocalPosition();
      b.restRotation = t->LocalRotation();
      b.restScale = t->LocalScale();
      _knownRest.push_back({t, b.restPosition, b.restRotation, b.restScale});
    }
  };

  BoneSample s;
  for (const AnimationLayer& layer : layers) {
    if (!layer.clip) continue;
    // TrackMap may add bindings and move the vector, so references into _bindings are taken only
    // after it returns.
    const std::vector<int>& map = TrackMap(*layer.clip);
    const float lw = std::max(layer.weight, 0.f) * norm;
    for (size_t i = 0; i < map.size(); ++i) {
      Binding& b = _bindings[map[i]];
      resolve(b);
      if (!b.bone || !layer.clip->SampleTrack(i, layer.time, s)) continue;
      if (s.hasPosition) {
        b.position += s.position * lw;
        b.positionWeight += lw;
        b.covered |= kPos;
      }
      if (s.hasRotation) {
        Quat q = s.rotation;
        if (!b.hasFirst) {
          b.firstRotation = q;
          // q and -q are the same rotation, yet half of each sums to zero. Flipping to the first
          // layer's side makes the sum take the short way.
          b.hasFirst = true;
        } else if (glm::dot(b.firstRotation, q) < 0) {
          q = -q;
        }
        b.rotation = b.rotation + q * lw;
        b.rotationWeight += lw;
        b.covered |= kRot;
      }
      if (s.hasScale) {
        b.scale += s.scale * lw;
        b.scaleWeight += lw;
        b.covered |= kScale;
      }
    }
  }

  // Weight no layer covers goes to the rest pose; weight missing from the whole blend (fading
  // in from nothing) keeps the bone where it is.
  for (Binding& b : _bindings) {
    Transform* t = b.bone.Get();
    if (t) {
      if (b.covered & kPos) {
        // With weights 0.7 and 0.3 where only the first moves this bone, rest gets 0.3: a key at x
        // = 2 over a rest of x = 1 gives 1.4 + 0.3 = 1.7.
        const float rest = std::max(w - b.positionWeight, 0.f);
        t->SetLocalPosition(b.position + b.restPosition * rest + t->LocalPosition() * (1 - w));
      } else if (b.written & kPos) {
        t->SetLocalPosition(b.restPosition);
      }
      if (b.covered & kRot) {
        auto aligned = [&](Quat q) { return glm::dot(b.firstRotation, q) < 0 ? -q : q; };
        const float rest = std::max(w - b.rotationWeight, 0.f);
        Quat q = b.rotation + aligned(b.restRotation) * rest + aligned(t->LocalRotation()) * (1 - w);
        const float len = glm::length(q);
        // A weighted sum of unit quaternions is usually shorter than 1 and must be normalized. If
        // the terms nearly cancel there is no direction to keep, so the rest rotation is used.
        t->SetLocalRotation(len > 1e-6f ? q / len : b.restRotation);
      } else if (b.written & kRot) {
        t->SetLocalRotation(b.restRotation);
      }
      if (b.covered & kScale) {
        const float rest = std::max(w - b.scaleWeight, 0.f);
        t->SetLocalScale(b.scale + b.restScale * rest + t->LocalScale() * (1 - w));
      } else if (b.written & kScale) {
        t->SetLocalScale(b.restScale);
      }
    }
    // Cleared for a missing bone, so a replacement found later is not reset on channels that were
    // written to the old one. The sums below must be zero before the next evaluation adds to them.
    b.written = t ? b.covered : 0;
    b.covered = 0;
    b.position = Vec3(0);
    b.positionWeight = 0;
    b.rotation = Quat(0, 0, 0, 0);
    b.hasFirst = false;
    b.rotationWeight = 0;
    b.scale = Vec3(0);
    b.scaleWeight = 0;
  }
  _poseStale = false;
}

}  // namespace eng
