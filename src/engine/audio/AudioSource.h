// A sound source on a scene object: plays its clip at the object's position (when positional)
// through a mixer group. Stops when disabled; with _playOnAwake it starts whenever enabled.
// Authored fields are the JSON keys ("type": "AudioSource").
#pragma once

#include "engine/assets/Fields.h"
#include "engine/assets/References.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/SoundSource.h"
#include "engine/core/Component.h"

#include <string>

namespace eng {

class AudioSource : public Component {
 public:
  AssetRef<AudioClip> _clip;
  float _volume = 1;          // 0..1
  float _pitch = 1;
  bool _loop = false;
  bool _playOnAwake = false;  // start whenever the component becomes enabled
  float _spatialBlend = 0;    // 0 plain, 1 positional (0.5 and more count as positional)
  float _minDistance = 1;     // world units
  float _maxDistance = 50;
  std::string _output;        // mixer group; empty: the root
  ENG_FIELDS(_clip, _volume, _pitch, _loop, _playOnAwake, _spatialBlend, _minDistance, _maxDistance, _output)

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  const AudioClip* Clip() const { return _clip.Get(); }
  void SetClip(const AudioClip* clip);
  float Volume() const { return _volume; }
  void SetVolume(float volume);
  float Pitch() const { return _pitch; }
  void SetPitch(float pitch);
  bool Loop() const { return _loop; }
  void SetLoop(bool loop);
  float SpatialBlend() const { return _spatialBlend; }
  void SetSpatialBlend(float blend);
  const std::string& Output() const { return _output; }
  void SetOutput(const std::string& group);

  void Play();
  void Stop() { _sound.Stop(); }
  bool IsPlaying() const { return _sound.IsPlaying(); }
  float Time() const { return _sound.Time(); }
  void SetTime(float seconds) { _sound.SetTime(seconds); }

  // The engine-level source underneath.
  SoundSource& Sound() { return _sound; }
  const SoundSource& Sound() const { return _sound; }

 private:
  void Apply();
  SoundSource _sound;
  bool _applied = false;
};

}  // namespace eng
