/*
 * Keeps the settings of one sound and hands them to the audio backend through a voice created on
 * the first Play. Setters for level, pitch, looping and placement store a value and mark the
 * source dirty. Play sends the whole set at once, while Refresh sends it again to a running voice
 * when something has changed. _started gates the calls to the voice and is cleared by Stop, Detach
 * or a Refresh that finds the voice finished.
 */
#include "engine/audio/SoundSource.h"

#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

#include <algorithm>

namespace eng {

SoundSource::SoundSource() { Audio::Instance().Register(*this); }

SoundSource::~SoundSource() {
  if (_voice >= 0) Audio::Instance().Backend().DestroyVoice(_voice);
  Audio::Instance().Unregister(*this);
}

// Setting the same clip again returns early, so it does not interrupt playback.
void SoundSource::SetClip(const AudioClip* clip) {
  if (clip == _clip) return;
  Stop();
  _clip = clip;
}

void SoundSource::SetVolume(float volume) {
  _volume = std::clamp(volume, 0.0f, 1.0f);
  _dirty = true;
}

void SoundSource::SetPitch(float pitch) {
  _pitch = pitch;
  _dirty = true;
}

void SoundSource::SetLoop(bool loop) {
  _loop = loop;
  _dirty = true;
}

void SoundSource::SetSpatialBlend(float blend) {
  _spatialBlend = std::clamp(blend, 0.0f, 1.0f);
  _dirty = true;
}

void SoundSource::SetDistances(float minDistance, float maxDistance) {
  // The floor of 0.01 keeps the minimum above zero, and the maximum is raised to it if needed: (5,
  // 2) becomes 5 and 5.
  _minDistance = std::max(0.01f, minDistance);
  _maxDistance = std::max(_minDistance, maxDistance);
  _dirty = true;
}

void SoundSource::SetPosition(const Vec3& position) {
  _position = position;
  _dirty = true;
}

Vec3 SoundSource::Position() const { return _follow ? _follow->Position() : _position; }

void SoundSource::Follow(const Transform* transform) {
  _follow = transform;
  _dirty = true;
}

void SoundSource::SetOutput(std::string_view group) {
  if (group == _output) return;
  _output = group;
  // Forgetting the version makes the next Gain() look the new name up.
  _mixerVersion = ~0ull;
  _warnedGroup = false;
  _dirty = true;
}

float SoundSource::Gain() {
  const AudioMixer& mixer = Audio::Instance().Mixer();
  // The name lookup runs only when the mixer's version moves; the group's gain is read on every
  // call.
  if (_mixerVersion != mixer.Version()) {
    _mixerVersion = mixer.Version();
    _group = _output.empty() ? 0 : mixer.FindGroup(_output);
    if (_group < 0) {
      if (!_warnedGroup) Log::Warning("Audio: no mixer group \"", _output, "\"; the sound plays through the root group");
      _warnedGroup = true;
      _group = 0;
    }
  }
  return _volume * mixer.GroupGain(_group);
}

void SoundSource::Play() {
  // Without a usable clip, a sound already playing is stopped too.
  if (!_clip || !_clip->Prepare()) return Stop();
  AudioBackend& backend = Audio::Instance().Backend();
  if (_voice < 0) _voice = backend.CreateVoice();
  if (_voice < 0) return;
  VoiceParams p;
  p.volume = _volume;
  p.gain = Gain();
  p.pitch = _pitch;
  p.loop = _loop;
  p.positional = Positional();
  p.position = Position();
  p.minDistance = _minDistance;
  p.maxDistance = _maxDistance;
  backend.Start(_voice, *_clip, p, 0);
  _started = true;
  _dirty = false;
}

void SoundSource::Stop() {
  if (_voice >= 0 && _started) Audio::Instance().Backend().Stop(_voice);
  _started = false;
}

bool SoundSource::IsPlaying() const { return _started && Audio::Instance().Backend().IsPlaying(_voice); }

float SoundSource::Time() const { return IsPlaying() ? Audio::Instance().Backend().Time(_voice) : 0.0f; }

void SoundSource::SetTime(float seconds) {
  if (_started) Audio::Instance().Backend().Seek(_voice, seconds);
}

void SoundSource::Refresh() {
  if (!_started) return;
  AudioBackend& backend = Audio::Instance().Backend();
  if (!backend.IsPlaying(_voice)) {
    _started = false;
    return;
  }
  // Must be read before Gain(), which stores the new version and would hide the change.
  const bool mixerChanged = _mixerVersion != Audio::Instance().Mixer().Version();
  if (!_dirty && !mixerChanged && !(_follow && Positional())) return;
  VoiceParams p;
  p.volume = _volume;
  p.gain = Gain();
  p.pitch = _pitch;
  p.loop = _loop;
  p.positional = Positional();
  p.position = Position();
  p.minDistance = _minDistance;
  p.maxDistance = _maxDistance;
  backend.Update(_voice, p);
  _dirty = false;
}

void SoundSource::Detach() {
  // The voice is dropped without DestroyVoice; the next Play creates another.
  _voice = -1;
  _started = false;
}

}  // namespace eng
