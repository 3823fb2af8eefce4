/*
 * Installs a backend in the shared Audio service on construction and updates that service once per
 * Draw.
 */
#include "engine/audio/AudioSystem.h"

#include "engine/audio/Audio.h"
#include "engine/audio/OpenALBackend.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace eng {

AudioSystem::AudioSystem(bool headless) {
  if (headless) {
    Audio::Instance().SetBackend(nullptr);
    return;
  }
  std::string why;
  if (auto device = OpenALBackend::Open(why)) {
    Audio::Instance().SetBackend(std::move(device));
    _device = true;
    return;
  }
  static bool warned = false;
  if (!warned) Log::Warning("Audio: ", why, "; the game runs without sound");
  warned = true;
  Audio::Instance().SetBackend(nullptr);
}

AudioSystem::~AudioSystem() {
  Engine::Instance().RemoveSystem(this);
  // Only a system that opened a device resets the backend; a headless one leaves alone whatever
  // has been installed since.
  if (_device) Audio::Instance().SetBackend(nullptr);
}

void AudioSystem::Draw() { Audio::Instance().Update(Time::UnscaledDeltaTime()); }

}  // namespace eng
