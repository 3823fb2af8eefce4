/*
 * Turns authored keys into curves and poses bones from them. Prepare checks the clip and builds
 * the curves once, on the first call that needs them, and keeps both the curves and the problems
 * found. The sampling methods call it themselves, so a clip built by hand works without an
 * explicit call. SampleAnimation is the whole path in one: it wraps the time, finds each bone by
 * path, evaluates its track and writes only the channels that have keys.
 */
#include "engine/animation/AnimationClip.h"

#include "engine/animation/AnimationTypes.h"
#include "engine/assets/Binder.h"
#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace eng {

// The evaluated form of the clip. Its tracks run parallel to the authored `tracks`, index for
// index, and a flag left false means that channel has no keys and its curves are empty.
struct AnimationClip::Compiled {
  struct Track {
    bool hasPosition = false, hasRotation = false, hasScale = false;
    Curve position[3], rotation[3], scale[3];
  };
  std::vector<Track> tracks;
  Curve root[3];
  std::vector<std::string> problems;
};

namespace {

// Monotone Hermite tangents (Fritsch-Carlson): extremes and flats get 0, slopes are limited so
// that no segment overshoots its keys.
void SmoothTangents(const std::vector<float>& t, const std::vector<float>& v, bool cyclic, std::vector<float>& m) {
  // A single key, and both ends of a curve that is not cyclic, keep tangent 0, so motion eases in
  // and out there.
  const size_t n = t.size();
  m.assign(n, 0.f);
  if (n < 2) return;
  std::vector<float> d(n - 1);
  for (size_t i = 0; i + 1 < n; ++i) {
    const float dt = t[i + 1] - t[i];
    // Times that do not increase are reported by BuildChannel but still arrive here, so a zero or
    // negative gap must not be divided by.
    d[i] = dt > 0 ? (v[i + 1] - v[i]) / dt : 0.f;
  }
  auto tangent = [](float dl, float dr, float hl, float hr) {
    if (dl * dr <= 0) return 0.f;
    // Weighted harmonic mean keeps the curve inside the keys' range.
    const float w1 = 2 * hr + hl, w2 = hr + 2 * hl;
    // Leans towards the flatter side: slopes 1 and 3 over equal gaps of 1 give weights 3 and 3, so
    // 6 / (3 + 1) = 1.5 rather than the average 2.
    return (w1 + w2) / (w1 / dl + w2 / dr);
  };
  for (size_t i = 1; i + 1 < n; ++i) m[i] = tangent(d[i - 1], d[i], t[i] - t[i - 1], t[i + 1] - t[i]);
  if (cyclic && n >= 3) {
    // The last and first segments are treated as neighbours across the loop point, and both end
    // keys share the result, so the speed does not jump when the clip starts over.
    const float seam = tangent(d[n - 2], d[0], t[n - 1] - t[n - 2], t[1] - t[0]);
    m[0] = m[n - 1] = seam;
  }
}

Curve BuildCurve(const std::vector<float>& t, const std::vector<float>& v, KeyInterpolation interp, bool cyclic) {
  std::vector<Keyframe> keys(t.size());
  for (size_t i = 0; i < t.size(); ++i) keys[i] = {t[i], v[i], 0, 0};
  // Infinite tangents ask the curve to hold each value until the next key.
  if (interp == KeyInterpolation::Step) {
    const float inf = std::numeric_limits<float>::infinity();
    for (auto& k : keys) k.inTangent = k.outTangent = inf;
  } else if (interp == KeyInterpolation::Linear) {
    for (size_t i = 0; i + 1 < keys.size(); ++i) {
      const float dt = keys[i + 1].time - keys[i].time;
      const float slope = dt > 0 ? (keys[i + 1].value - keys[i].value) / dt : 0.f;
      // Both ends of a segment get its own slope, which makes it straight; a key between two
      // segments may therefore have different tangents on its two sides.
      keys[i].outTangent = slope;
      keys[i + 1].inTangent = slope;
    }
  } else {
    std::vector<float> m;
    SmoothTangents(t, v, cyclic, m);
    for (size_t i = 0; i < keys.size(); ++i) keys[i].inTangent = keys[i].outTangent = m[i];
  }
  Curve c;
  c.SetKeys(std::move(keys));
  return c;
}

// Checks one key list and builds its three axis curves. `what` names it in messages.
bool BuildChannel(const std::vector<Vec4>& keys, KeyInterpolation interp, float length, bool loop,
                  const std::string& where, const std::string& file, std::vector<std::string>& problems, Curve out[3]) {
  // False tells the caller that the channel is not animated, so sampling leaves that part of the
  // bone as it is.
  if (keys.empty()) return false;
  std::vector<float> times;
  times.reserve(keys.size());
  for (size_t i = 0; i < keys.size(); ++i) {
    const float t = keys[i].x;
    const std::string at = file + ": " + where + "/" + std::to_string(i) + ": ";
    if (!std::isfinite(t) || t < 0 || t > length + 1e-4f)
      problems.push_back(at + "key time " + std::to_string(t) + " is outside the clip (length " + std::to_string(length) + ")");
    else if (!times.empty() && t <= times.back())
      problems.push_back(at + "key times must increase");
    // A bad time is kept as well, so that times and values stay the same length; the clip is still
    // built, with the problem on record.
    times.push_back(t);
  }
  // The seam is smoothed only if keys sit at both ends of the loop: in a clip of length 2, keys at
  // 0, 1 and 2 qualify, but keys at 0, 1 and 1.5 do not.
  const bool cyclic = loop && keys.size() >= 3 && keys.front().x <= 1e-4f && keys.back().x >= length - 1e-4f;
  for (int axis = 0; axis < 3; ++axis) {
    std::vector<float> values(keys.size());
    // Component 0 of a key is its time, so the axis values start at 1.
    for (size_t i = 0; i < keys.size(); ++i) values[i] = keys[i][axis + 1];
    out[axis] = BuildCurve(times, values, interp, cyclic);
  }
  return true;
}

Vec3 Eval(const Curve c[3], float t) { return {c[0].Evaluate(t), c[1].Evaluate(t), c[2].Evaluate(t)}; }

}  // namespace

AnimationClip::AnimationClip() = default;
AnimationClip::~AnimationClip() = default;

void AnimationClip::SetFile(std::string file) { _file = std::move(file); }

// A clip that was given no file name is named in messages by its asset path.
const std::string& AnimationClip::File() const { return _file.empty() ? Path() : _file; }

// The types have to be registered before the asset is loaded. Preparing here reports problems at
// load time, yet a clip with problems is still returned; null means that the load itself gave
// nothing.
const AnimationClip* AnimationClip::Load(std::string_view path) {
  RegisterAnimationTypes();
  const AnimationClip* clip = Assets::Load<AnimationClip>(path);
  if (clip) clip->Prepare();
  return clip;
}

// Null comes back only when the text does not parse as a JSON object; other problems are found
// through Problems(). The file name is set before Prepare, which puts it in front of its messages.
std::unique_ptr<AnimationClip> AnimationClip::Parse(std::string_view json, std::string_view file) {
  BindContext ctx;
  ctx.file = std::string(file);
  std::optional<Json> j = ParseJsonObject(json, ctx);
  if (!j) return nullptr;
  auto clip = std::make_unique<AnimationClip>();
  clip->SetFile(std::string(file));
  bind::ReadRecord(*j, *clip, ctx, {"type"});
  clip->Prepare();
  return clip;
}

// Returns whether the clip is free of problems. The result is cached, so the keys have to be
// complete before the first call, and errors are reported once rather than at every sample.
bool AnimationClip::Prepare() const {
  if (_compiled) return _compiled->problems.empty();
  auto c = std::make_unique<Compiled>();
  const std::string& file = File();
  auto problem = [&](const std::string& where, const std::string& what) {
    c->problems.push_back(file + ": " + where + ": " + what);
  };
  if (!(length > 0) || !std::isfinite(length)) problem("/length", "the length must be above 0 seconds");
  if (static_cast<int32_t>(wrapMode) < 0 || static_cast<int32_t>(wrapMode) > 4)
    problem("/wrapMode", "unknown wrap mode " + std::to_string(static_cast<int32_t>(wrapMode)) +
                             " (0 Default, 1 Once, 2 Loop, 3 PingPong, 4 ClampForever)");
  // An unusable length counts as 0 from here on, so the remaining checks still run and later keys
  // are reported as outside the clip.
  const float len = length > 0 && std::isfinite(length) ? length : 0.f;
  const bool loop = wrapMode == WrapMode::Loop;
  c->tracks.resize(tracks.size());
  for (size_t i = 0; i < tracks.size(); ++i) {
    const BoneTrack& t = tracks[i];
    const std::string at = "/tracks/" + std::to_string(i);
    // A duplicate is reported once and still compiled. SampleAnimation applies tracks in order, so
    // the later one wins, while FindTrack returns the first.
    for (size_t k = 0; k < i; ++k)
      if (tracks[k].path == t.path) {
        problem(at + "/path", "a second track for bone \"" + t.path + "\"");
        break;
      }
    const int32_t interp = static_cast<int32_t>(t.interpolation);
    if (interp < 0 || interp > 2)
      problem(at + "/interpolation", "unknown interpolation " + std::to_string(interp) + " (0 Smooth, 1 Linear, 2 Step)");
    Compiled::Track& out = c->tracks[i];
    out.hasPosition = BuildChannel(t.position, t.interpolation, len, loop, at + "/position", file, c->problems, out.position);
    out.hasRotation = BuildChannel(t.rotation, t.interpolation, len, loop, at + "/rotation", file, c->problems, out.rotation);
    out.hasScale = BuildChannel(t.scale, t.interpolation, len, loop, at + "/scale", file, c->problems, out.scale);
  }
  // Root motion is joined linearly: a steady walk keeps a steady speed between keys.
  BuildChannel(rootMotion, KeyInterpolation::Linear, len, false, "/rootMotion", file, c->problems, c->root);
  for (size_t i = 0; i < events.size(); ++i) {
    const std::string at = "/events/" + std::to_string(i);
    if (events[i].name.empty()) problem(at + "/name", "an event needs a name");
    // Written as a negated comparison so that a NaN time is rejected too.
    if (!(events[i].time >= 0) || events[i].time > len + 1e-4f)
      problem(at + "/time", "event time " + std::to_string(events[i].time) + " is outside the clip");
  }
  for (const std::string& p : c->problems) Assets::ReportError(p);
  _compiled = std::move(c);
  return _compiled->problems.empty();
}

const std::vector<std::string>& AnimationClip::Problems() const {
  Prepare();
  return _compiled->problems;
}

int AnimationClip::FindTrack(std::string_view path) const {
  for (size_t i = 0; i < tracks.size(); ++i)
    if (tracks[i].path == path) return static_cast<int>(i);
  return -1;
}

// Gives the first event of that name. The -1 for a missing one cannot be confused with a valid
// time, which is at least 0.
float AnimationClip::EventTime(std::string_view name) const {
  for (const AnimationEvent& e : events)
    if (e.name == name) return e.time;
  return -1;
}

// The time is used as given, so wrapping is up to the caller. Channels without keys leave their
// old values in `out`, which makes the flags the only guide to what was written; a bad index
// leaves `out` untouched.
bool AnimationClip::SampleTrack(size_t index, float time, BoneSample& out) const {
  Prepare();
  if (index >= _compiled->tracks.size()) return false;
  const Compiled::Track& t = _compiled->tracks[index];
  out.hasPosition = t.hasPosition;
  out.hasRotation = t.hasRotation;
  out.hasScale = t.hasScale;
  if (t.hasPosition) out.position = Eval(t.position, time);
  // The angles are blended per axis before the conversion, so no shortest way is taken: keys of
  // 350 and 10 pass through 180 halfway.
  if (t.hasRotation) out.rotation = Math::Euler(Eval(t.rotation, time));
  if (t.hasScale) out.scale = Eval(t.scale, time);
  return true;
}

// Gives the curve's value at that time, not the movement since an earlier sample; without keys it
// is a default sample.
RootMotionSample AnimationClip::SampleRootMotion(float time) const {
  Prepare();
  if (rootMotion.empty()) return {};
  const Vec3 v = Eval(_compiled->root, time);
  return {v.x, v.y, v.z};
}

float AnimationClip::WrapTime(WrapMode mode, float time, float len) {
  if (!(len > 0)) return 0;
  switch (mode) {
    case WrapMode::Loop: {
      // The end of a pass shows the last key rather than jumping back to the first.
      const float r = Math::Repeat(time, len);
      // With length 2, time 4 gives 2 and time 5 gives 1, while time 0 stays at 0.
      return r == 0 && time > 0 ? len : r;
    }
    case WrapMode::PingPong: {
      const float r = Math::Repeat(time, 2 * len);
      // The second half of the cycle runs backwards: with length 2, time 3 gives 4 - 3 = 1.
      return r > len ? 2 * len - r : r;
    }
    default: return Math::Clamp(time, 0, len);
  }
}

// Walks down one name at a time from the root. An empty path is the root itself, and empty parts
// are skipped, so "a//b" finds the same bone as "a/b".
Transform* AnimationClip::FindBone(Transform& root, std::string_view path) {
  Transform* at = &root;
  while (!path.empty()) {
    const size_t slash = path.find('/');
    const std::string_view name = path.substr(0, slash);
    if (!name.empty()) {
      at = at->Find(name);
      if (!at) return nullptr;
    }
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return at;
}

// Bones are looked up again on each call, and a track whose bone is missing is skipped, so a clip
// can pose a model that lacks some of its bones. Root motion is not applied here.
void AnimationClip::SampleAnimation(Transform& root, float time) const {
  const float t = WrapTime(time);
  // One sample serves all tracks: SampleTrack rewrites the flags each time, so values left from
  // the previous bone are not applied.
  BoneSample s;
  for (size_t i = 0; i < tracks.size(); ++i) {
    Transform* bone = FindBone(root, tracks[i].path);
    if (!bone || !SampleTrack(i, t, s)) continue;
    if (s.hasPosition) bone->SetLocalPosition(s.position);
    if (s.hasRotation) bone->SetLocalRotation(s.rotation);
    if (s.hasScale) bone->SetLocalScale(s.scale);
  }
}

}  // namespace eng
