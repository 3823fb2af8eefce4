// The backend without a device. It keeps every voice's state and advances playback by the time
// it is given (a one-shot stops at the end of its clip, a loop wraps), so that the game behaves
// as with sound, and it records the recent starts so that tests can ask what played.
#pragma once

#include "engine/audio/AudioBackend.h"

#include <array>
#include <cstdint>
#include <vector>

namespace eng {

class NullAudioBackend final : public AudioBackend {
 public:
  struct Voice {
    bool used = false;
    bool playing = false;
    const AudioClip* clip = nullptr;
    VoiceParams params;
    double time = 0;     // seconds into the clip
  };
  struct PlayRecord {
    const AudioClip* clip = nullptr;
    int voice = -1;
    VoiceParams params;  // at the start
    float offset = 0;
    double at = 0;       // backend time of the start, in seconds
  };

  const char* Name() const override { return "null"; }
  int CreateVoice() override;
  void DestroyVoice(int voice) override;
  void Start(int voice, const AudioClip& clip, const VoiceParams& params, float offset) override;
  void Stop(int voice) override;
  void Update(int voice, const VoiceParams& params) override;
  bool IsPlaying(int voice) const override;
  float Time(int voice) const override;
  void Seek(int voice, float seconds) override;
  void SetListener(const Vec3& position, const Vec3& forward, const Vec3& up, float volume) override;
  void Advance(float seconds) override;
  void ForgetClip(const AudioClip& clip) override;

  const Voice* GetVoice(int voice) const;
  float ListenerVolume() const { return _listenerVolume; }
  const Vec3& ListenerPosition() const { return _listenerPosition; }
  // What a voice sends to the speakers: its gain times the listener volume (0 when stopped).
  float Output(int voice) const;

  // Starts since the last ClearPlays, oldest first; only the most recent kHistory are kept.
  static constexpr size_t kHistory = 256;
  int64_t PlayCount() const { return _plays; }
  size_t RecentCount() const { return _plays < int64_t(kHistory) ? size_t(_plays) : kHistory; }
  // `back` 0 is the latest start. Null when there is none that far back.
  const PlayRecord* Recent(size_t back = 0) const;
  void ClearPlays() { _plays = 0; }
  double Now() const { return _now; }

 private:
  std::vector<Voice> _voices;
  std::array<PlayRecord, kHistory> _history{};
  int64_t _plays = 0;
  double _now = 0;
  float _listenerVolume = 1;
  Vec3 _listenerPosition{0};
};

}  // namespace eng
