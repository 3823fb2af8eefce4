/*
 * Keeps the authored fields and the underlying sound in step: each setter writes both, and Apply
 * pushes the whole set at once. Apply runs in Awake, or earlier if Play comes first.
 */
#include "engine/audio/AudioSource.h"

#include "engine/core/SceneObject.h"

namespace eng {

void AudioSource::Apply() {
  _sound.SetClip(_clip.Get());
  _sound.SetVolume(_volume);
  // Reads back the value the sound holds, so that Volume() reports what is in effect even if the
  // sound adjusted it.
  _volume = _sound.Volume();
  _sound.SetPitch(_pitch);
  _sound.SetLoop(_loop);
  _sound.SetSpatialBlend(_spatialBlend);
  _spatialBlend = _sound.SpatialBlend();
  _sound.SetDistances(_minDistance, _maxDistance);
  _sound.SetOutput(_output);
  // The sound keeps a pointer to this transform, which is how it can track the object.
  _sound.Follow(&GetTransform());
  _applied = true;
}

void AudioSource::Awake() { Apply(); }

void AudioSource::OnEnable() {
  if (_playOnAwake) Play();
}

void AudioSource::OnDisable() { _sound.Stop(); }

void AudioSource::SetClip(const AudioClip* clip) {
  _clip.Set(clip ? clip->Source() : std::string(), clip);
  _sound.SetClip(clip);
}

void AudioSource::SetVolume(float volume) {
  _sound.SetVolume(volume);
  _volume = _sound.Volume();
}

void AudioSource::SetPitch(float pitch) {
  _pitch = pitch;
  _sound.SetPitch(pitch);
}

void AudioSource::SetLoop(bool loop) {
  _loop = loop;
  _sound.SetLoop(loop);
}

void AudioSource::SetSpatialBlend(float blend) {
  _sound.SetSpatialBlend(blend);
  _spatialBlend = _sound.SpatialBlend();
}

void AudioSource::SetOutput(const std::string& group) {
  _output = group;
  _sound.SetOutput(group);
}

void AudioSource::Play() {
  // Fields written before Awake (a template still under construction) are taken up here too.
  if (!_applied) Apply();
  _sound.Play();
}

}  // namespace eng
