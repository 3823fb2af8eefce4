// The OpenAL Soft backend: one AL source per voice, one AL buffer per clip (uploaded when a
// clip first plays). World positions are converted to OpenAL's right-handed frame here (z is
// flipped), so that left and right stay where the camera sees them. Distance attenuation is
// inverse-distance, clamped between a voice's min and max distance. Stereo clips are never
// spatialised by OpenAL: positional sounds should be mono.
#pragma once

#include "engine/audio/AudioBackend.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace eng {

class OpenALBackend final : public AudioBackend {
 public:
  // The default output device; null with `why` set when none opens (no sound card, no server).
  static std::unique_ptr<OpenALBackend> Open(std::string& why);
  // A device that renders only when asked (RenderLoopback): lets tests and benchmarks run the
  // real mixer on machines without sound. Null with `why` set when the extension is missing.
  static std::unique_ptr<OpenALBackend> OpenLoopback(int sampleRate, std::string& why);
  ~OpenALBackend() override;

  // Loopback devices only: mixes `frames` stereo float frames into `out` (2 * frames floats).
  bool RenderLoopback(float* out, int frames);

  const char* Name() const override { return _loopback ? "openal-loopback" : "openal"; }
  int CreateVoice() override;
  void DestroyVoice(int voice) override;
  void Start(int voice, const AudioClip& clip, const VoiceParams& params, float offset) override;
  void Stop(int voice) override;
  void Update(int voice, const VoiceParams& params) override;
  bool IsPlaying(int voice) const override;
  float Time(int voice) const override;
  void Seek(int voice, float seconds) override;
  void SetListener(const Vec3& position, const Vec3& forward, const Vec3& up, float volume) override;
  void ForgetClip(const AudioClip& clip) override;

 private:
  struct Device;
  explicit OpenALBackend(std::unique_ptr<Device> device, bool loopback);
  uint32_t BufferFor(const AudioClip& clip);
  bool Valid(int voice) const;

  std::unique_ptr<Device> _device;
  bool _loopback;
  std::vector<uint32_t> _sources;      // AL source per voice; 0 when free
  std::unordered_map<const AudioClip*, uint32_t> _buffers;
  bool _reportedError = false;
};

}  // namespace eng
