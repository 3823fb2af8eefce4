// An animation clip: keyed poses of a model's bones over a length of seconds, plus a root-motion
// curve and named events. Clips are read-only assets ("AnimationClip"), loaded once by path and
// shared by pointer; records refer to them as AssetRef<AnimationClip> ("clips/idle.json").
//
// File format (JSON; keys are the declared fields below):
//   {
//     "length": 0.6,                 seconds, > 0
//     "wrapMode": 1,                 0 Default, 1 Once, 2 Loop, 3 PingPong, 4 ClampForever
//     "tracks": [                    one per bone
//       {"path": "RightShoulder",    bone path from the animator's root (see FindBone)
//        "interpolation": 0,         0 Smooth, 1 Linear, 2 Step
//        "position": [[t, x, y, z], ...],    local position keys
//        "rotation": [[t, x, y, z], ...],    local Euler angle keys, degrees
//        "scale":    [[t, x, y, z], ...]}    local scale keys
//     ],
//     "rootMotion": [[t, x, z, yaw], ...],   displacement since the clip's start, in the
//                                            animator's local frame (x right, z forward), yaw
//                                            in degrees about up; keys joined linearly
//     "events": [{"time": 0.3, "name": "hit"}]
//   }
// Every channel is optional; a bone channel the clip leaves out keeps its rest pose. Key times
// lie in [0, length] in increasing order.
//
// Rotations are interpolated per Euler axis (each axis an eng::Curve) and composed with
// Math::Euler afterwards, so a key may turn a bone by more than 180 degrees (a full spin is two
// keys 0 and 360). Blending between clips happens on the composed quaternions.
//
// Smooth keys get monotone Hermite tangents: a key that is a local extreme (or flat) gets a zero
// tangent, so a swing holds its extremes and never overshoots a key; a Loop clip whose first and
// last keys sit at 0 and length takes its end tangents across the seam.
#pragma once

#include "engine/assets/Asset.h"
#include "engine/assets/Fields.h"
#include "engine/core/Curve.h"
#include "engine/core/Math.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class Transform;

// How a clip's time continues past its end. Default defers to the next level (state, then
// clip, then player), ending at Once.
enum class WrapMode : int32_t { Default = 0, Once = 1, Loop = 2, PingPong = 3, ClampForever = 4 };

enum class KeyInterpolation : int32_t { Smooth = 0, Linear = 1, Step = 2 };

struct AnimationEvent {
  float time = 0;
  std::string name;
  ENG_FIELDS(time, name)
};

struct BoneTrack {
  std::string path;
  KeyInterpolation interpolation = KeyInterpolation::Smooth;
  std::vector<Vec4> position;  // [time, x, y, z]
  std::vector<Vec4> rotation;  // [time, x, y, z] Euler degrees
  std::vector<Vec4> scale;     // [time, x, y, z]
  ENG_FIELDS(path, interpolation, position, rotation, scale)
};

// One bone's sampled channels; the flags say which the clip animates.
struct BoneSample {
  bool hasPosition = false, hasRotation = false, hasScale = false;
  Vec3 position{0};
  Quat rotation{1, 0, 0, 0};
  Vec3 scale{1};
};

// Root displacement since the clip's start: x and z in the animator's local frame, yaw degrees.
struct RootMotionSample {
  float x = 0, z = 0, yaw = 0;
};

class AnimationClip : public Asset {
 public:
  AnimationClip();
  ~AnimationClip() override;
  AnimationClip(const AnimationClip&) = delete;
  AnimationClip& operator=(const AnimationClip&) = delete;

  // The clip at a content path, loaded once (checked and built at once), or null when the file
  // is missing or malformed. Problems are content errors "file: /json/pointer: problem"
  // (Assets::Errors()); a clip with problems in its data is still returned and samples as well
  // as its data allows.
  static const AnimationClip* Load(std::string_view path);
  // Reads a clip from JSON text, outside the cache (tests, tools); errors as for Load. Null only
  // when the text is not a JSON object.
  static std::unique_ptr<AnimationClip> Parse(std::string_view json, std::string_view file);

  // The file it came from (for messages).
  const std::string& File() const;
  float Length() const { return length; }
  WrapMode GetWrapMode() const { return wrapMode; }
  const std::vector<BoneTrack>& Tracks() const { return tracks; }
  const std::vector<AnimationEvent>& Events() const { return events; }
  bool HasRootMotion() const { return !rootMotion.empty(); }
  // Index of the track for a bone path, or -1.
  int FindTrack(std::string_view path) const;
  // The time of the first event of that name, or -1.
  float EventTime(std::string_view name) const;

  // Checks the data and builds the curves, once (sampling does it on first use), reporting any
  // problem as a content error. Returns whether the clip is free of problems.
  bool Prepare() const;
  const std::vector<std::string>& Problems() const;

  // Samples track `index` at clip time `time` (clamped to the clip).
  bool SampleTrack(size_t index, float time, BoneSample& out) const;
  RootMotionSample SampleRootMotion(float time) const;

  // Maps a running time onto the clip by a wrap mode (Default and Once clamp).
  static float WrapTime(WrapMode mode, float time, float length);
  float WrapTime(float time) const { return WrapTime(wrapMode, time, length); }

  // Puts the bones under `root` into this clip's pose at `time` (wrapped by the clip's wrap mode).
  // Bones the clip names but the model lacks are skipped.
  void SampleAnimation(Transform& root, float time) const;

  // A bone by path from `root`: names separated by '/', each searched at any depth below the
  // previous one ("RightArm" finds the first descendant of that name; "" is the root itself).
  // Null when missing.
  static Transform* FindBone(Transform& root, std::string_view path);

  ENG_FIELDS(length, wrapMode, tracks, rootMotion, events)

 private:
  struct Compiled;
  void SetFile(std::string file);

  float length = 1;
  WrapMode wrapMode = WrapMode::Default;
  std::vector<BoneTrack> tracks;
  std::vector<Vec4> rootMotion;  // [time, x, z, yaw]
  std::vector<AnimationEvent> events;

  std::string _file;
  mutable std::unique_ptr<Compiled> _compiled;
};

}  // namespace eng
