// The seam between the audio layer and a sound device: a handful of calls on numbered voices.
// Two backends: OpenALBackend (a real device) and NullAudioBackend (headless runs, CI, and any
// machine where no device opens). Only the Audio service calls these.
#pragma once

#include "engine/core/Math.h"

namespace eng {

class AudioClip;

// What a voice plays with; gain already includes the mixer (not the listener volume).
struct VoiceParams {
  float volume = 1;      // the source's own volume
  float gain = 1;        // volume times its mixer group's gain
  float pitch = 1;       // playback speed, clamped to 0.05..4
  bool loop = false;
  bool positional = false;
  Vec3 position{0};      // world position (positional voices)
  float minDistance = 1;
  float maxDistance = 50;
};

class AudioBackend {
 public:
  static constexpr float kMinPitch = 0.05f;
  static constexpr float kMaxPitch = 4.0f;

  virtual ~AudioBackend() = default;
  virtual const char* Name() const = 0;
  // A voice id, or -1 when the device has no more.
  virtual int CreateVoice() = 0;
  virtual void DestroyVoice(int voice) = 0;
  // Starts `clip` from `offset` seconds (the clip is prepared).
  virtual void Start(int voice, const AudioClip& clip, const VoiceParams& params, float offset) = 0;
  virtual void Stop(int voice) = 0;
  // Changes the parameters of a voice while it plays.
  virtual void Update(int voice, const VoiceParams& params) = 0;
  virtual bool IsPlaying(int voice) const = 0;
  // Seconds into the clip.
  virtual float Time(int voice) const = 0;
  virtual void Seek(int voice, float seconds) = 0;
  virtual void SetListener(const Vec3& position, const Vec3& forward, const Vec3& up, float volume) = 0;
  // Real devices play by themselves; the null backend advances its voices here.
  virtual void Advance(float) {}
  // The clip is going away: drop anything kept for it (voices playing it are stopped first).
  virtual void ForgetClip(const AudioClip&) {}
};

}  // namespace eng
