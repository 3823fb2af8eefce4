// A sound source usable without components: a clip, volume, pitch, loop, positional or not, and
// the mixer group it plays through. Owners keep it by value (or in an array) for as long as they
// need it; it registers with the Audio service itself. Playing never allocates once the clip is
// prepared and the source has its device voice (after its first play).
//
//   SoundSource music;
//   music.SetOutput("Music");
//   music.SetLoop(true);
//   music.SetClip(AudioClip::Load("sounds/music_normal.json"));
//   music.Play();
//
// Main thread only. Changes reach the device at once on Play and otherwise at the next frame
// (AudioSystem).
#pragma once

#include "engine/core/Math.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace eng {

class AudioClip;
class Transform;

class SoundSource {
 public:
  SoundSource();
  ~SoundSource();
  SoundSource(const SoundSource&) = delete;
  SoundSource& operator=(const SoundSource&) = delete;

  // A new clip stops the one playing.
  void SetClip(const AudioClip* clip);
  const AudioClip* Clip() const { return _clip; }
  // 0..1.
  void SetVolume(float volume);
  float Volume() const { return _volume; }
  // Playback speed; 1 is the clip's own (the device clamps to 0.05..4).
  void SetPitch(float pitch);
  float Pitch() const { return _pitch; }
  void SetLoop(bool loop);
  bool Loop() const { return _loop; }
  // 0: plain stereo, 1: placed in the world. Values of 0.5 and more count as positional.
  void SetSpatialBlend(float blend);
  float SpatialBlend() const { return _spatialBlend; }
  bool Positional() const { return _spatialBlend >= 0.5f; }
  // Inverse-distance attenuation starts at min and stops falling at max (world units).
  void SetDistances(float minDistance, float maxDistance);
  float MinDistance() const { return _minDistance; }
  float MaxDistance() const { return _maxDistance; }
  // Where a positional source is; ignored while following a transform.
  void SetPosition(const Vec3& position);
  Vec3 Position() const;
  // Takes its position from `transform` every frame (null: stop following). The transform must
  // outlive the source or be unfollowed first (AudioSource does this for its object).
  void Follow(const Transform* transform);
  // The mixer group by name ("Sfx", "Music"); empty or unknown: the root group.
  void SetOutput(std::string_view group);
  const std::string& Output() const { return _output; }

  // Starts the clip from its beginning (again, when it already plays). No clip, or a broken
  // one: nothing happens.
  void Play();
  void Stop();
  bool IsPlaying() const;
  // Seconds into the clip while playing (0 when stopped).
  float Time() const;
  void SetTime(float seconds);

 private:
  friend class Audio;
  void Refresh();   // push changed parameters to the voice
  void Detach();    // the backend went away
  float Gain();

  const AudioClip* _clip = nullptr;
  float _volume = 1;
  float _pitch = 1;
  bool _loop = false;
  float _spatialBlend = 0;
  float _minDistance = 1;
  float _maxDistance = 50;
  Vec3 _position{0};
  const Transform* _follow = nullptr;
  std::string _output;

  int _voice = -1;          // device voice, made on first play
  bool _started = false;    // started and not yet seen to stop
  bool _dirty = false;
  int _group = -1;          // cached mixer group of _output
  uint64_t _mixerVersion = ~0ull;
  int _slot = -1;           // index in the Audio service's list
  bool _warnedGroup = false;
};

}  // namespace eng
