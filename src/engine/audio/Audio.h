// Audio: clips, sound sources, a mixer with groups and decibel parameters, a listener.
//
// The Audio service (this header) owns the device backend, the mixer and the listener state,
// and keeps every SoundSource. Who does what:
//   - the app creates one AudioSystem (AudioSystem.h) and adds it to the engine; it picks the
//     backend (OpenAL, or the null one for --headless and when no device opens) and updates
//     sources and the listener once per frame, in the Draw step;
//   - game code plays through SoundSource objects it owns, or AudioSource components;
//   - clips are AudioClip assets (AudioClip.h), WAV files or synthesis descriptions.
// Without an AudioSystem everything still works against a null backend, only time does not
// advance (sources keep "playing"). Main thread only.
#pragma once

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Math.h"

#include <memory>
#include <vector>

namespace eng {

class AudioClip;
class NullAudioBackend;
class SoundSource;
class Transform;

class Audio {
 public:
  static Audio& Instance();

  // Replaces the backend (null: a fresh null backend). Sources playing on the old one stop.
  void SetBackend(std::unique_ptr<AudioBackend> backend);
  AudioBackend& Backend() { return *_backend; }
  // The backend when it is the null one (tests ask it what played), else null.
  NullAudioBackend* NullBackend();

  AudioMixer& Mixer() { return _mixer; }

  // The global volume of everything heard, 0..1.
  void SetListenerVolume(float volume);
  float ListenerVolume() const { return _listenerVolume; }
  // Where the ears are: the transform of the enabled AudioListener (null: the world origin).
  void SetListenerTransform(const Transform* transform);
  const Transform* ListenerTransform() const { return _listener; }
  Vec3 ListenerPosition() const;

  // Once per frame (AudioSystem::Draw): sources follow their transforms and the mixer, the
  // listener moves, the null backend advances by `seconds`.
  void Update(float seconds);

  void StopAll();
  // Tests: stops everything, default mixer, listener volume 1 at the origin, fresh null backend.
  void Reset();

  // Bookkeeping of SoundSource and AudioClip.
  void Register(SoundSource& source);
  void Unregister(SoundSource& source);
  void ForgetClip(const AudioClip& clip);
  size_t SourceCount() const { return _sources.size(); }

 private:
  Audio();
  void PushListener();

  std::unique_ptr<AudioBackend> _backend;
  AudioMixer _mixer;
  float _listenerVolume = 1;
  const Transform* _listener = nullptr;
  std::vector<SoundSource*> _sources;
};

}  // namespace eng
