/*
 * Ties sound sources to one replaceable backend and keeps the listener state that is pushed to it.
 * Sources are listed by raw pointer and remember their own index in the list, so they must
 * unregister before they go away. A source's voice number belongs to the current backend only.
 */
#include "engine/audio/Audio.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/audio/SoundSource.h"
#include "engine/core/Transform.h"

#include <algorithm>

namespace eng {

Audio& Audio::Instance() {
  // Never destroyed: clips and sources in other static objects unregister during exit.
  static Audio* audio = new Audio();
  return *audio;
}

Audio::Audio() : _backend(std::make_unique<NullAudioBackend>()) {}

void Audio::SetBackend(std::unique_ptr<AudioBackend> backend) {
  // Voices are released on the backend that issued them, before it is replaced; their numbers mean
  // nothing to the next one.
  for (SoundSource* s : _sources) {
    if (s->_voice >= 0) _backend->DestroyVoice(s->_voice);
    s->Detach();
  }
  _backend = backend ? std::move(backend) : std::make_unique<NullAudioBackend>();
  PushListener();
}

NullAudioBackend* Audio::NullBackend() { return dynamic_cast<NullAudioBackend*>(_backend.get()); }

void Audio::SetListenerVolume(float volume) {
  _listenerVolume = std::clamp(volume, 0.0f, 1.0f);
  PushListener();
}

void Audio::SetListenerTransform(const Transform* transform) {
  _listener = transform;
  PushListener();
}

Vec3 Audio::ListenerPosition() const { return _listener ? _listener->Position() : Vec3(0); }

void Audio::PushListener() {
  if (_listener)
    _backend->SetListener(_listener->Position(), _listener->Forward(), _listener->Up(), _listenerVolume);
  else
    _backend->SetListener(Vec3(0), Math::Forward, Math::Up, _listenerVolume);
}

void Audio::Update(float seconds) {
  PushListener();
  // The backend advances before the sources refresh, so they see the voice state of this frame.
  _backend->Advance(seconds);
  for (SoundSource* s : _sources) s->Refresh();
}

void Audio::StopAll() {
  for (SoundSource* s : _sources) s->Stop();
}

void Audio::Reset() {
  StopAll();
  _mixer.Reset();
  _listenerVolume = 1;
  _listener = nullptr;
  // Comes last so that the fresh backend is given the volume and listener just reset.
  SetBackend(nullptr);
}

void Audio::Register(SoundSource& source) {
  source._slot = static_cast<int>(_sources.size());
  _sources.push_back(&source);
}

void Audio::Unregister(SoundSource& source) {
  if (source._slot < 0) return;
  const size_t slot = static_cast<size_t>(source._slot);
  // Removal swaps in the last source: taking A out of A, B, C moves C to slot 0 and leaves C, B.
  // If the source is itself the last, these writes hit its own slot, which is why -1 is stored
  // only at the end.
  _sources[slot] = _sources.back();
  _sources[slot]->_slot = static_cast<int>(slot);
  _sources.pop_back();
  source._slot = -1;
}

void Audio::ForgetClip(const AudioClip& clip) {
  for (SoundSource* s : _sources)
    if (s->_clip == &clip) {
      s->Stop();
      s->_clip = nullptr;
    }
  _backend->ForgetClip(clip);
}

}  // namespace eng
