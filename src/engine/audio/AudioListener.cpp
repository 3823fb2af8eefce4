/*
 * Gives the Audio service this object's transform on enable and withdraws it on disable or
 * destruction, but only while the service still holds that same transform, so a listener enabled
 * later is not displaced.
 */
#include "engine/audio/AudioListener.h"

#include "engine/audio/Audio.h"

namespace eng {

AudioListener::~AudioListener() {
  if (Audio::Instance().ListenerTransform() == &GetTransform()) Audio::Instance().SetListenerTransform(nullptr);
}

void AudioListener::OnEnable() { Audio::Instance().SetListenerTransform(&GetTransform()); }

void AudioListener::OnDisable() {
  if (Audio::Instance().ListenerTransform() == &GetTransform()) Audio::Instance().SetListenerTransform(nullptr);
}

float AudioListener::Volume() { return Audio::Instance().ListenerVolume(); }
void AudioListener::SetVolume(float volume) { Audio::Instance().SetListenerVolume(volume); }

}  // namespace eng
