/*
 * Plays and stops a sound through the audio manager, using the record at the end of the asset
 * chain. A point gives a one-shot sound on the record's channel, a transform an ambient sound.
 * Stop finds the ambient sound by its transform alone, so it resolves nothing.
 */
#include "audio/records/AudioData.h"

#include "audio/AudioManager.h"
#include "engine/core/Log.h"

const AudioData& AudioData::Resolved() const {
  // A chain that loops back on itself would never end; it stops at a generous depth instead.
  constexpr int kMaxChain = 16;
  const AudioData* record = this;
  for (int depth = 0; record->_asset; ++depth) {
    // Sixteen links are followed; a seventeenth logs the error and the record reached so far is
    // used.
    if (depth == kMaxChain) {
      eng::Log::Error("Sound asset chain of \"", _asset->Path(), "\" is longer than ", kMaxChain, " or loops");
      break;
    }
    record = &record->_asset->_audioData;
  }
  return *record;
}

void AudioData::Play(const eng::Vec3& point) const {
  const AudioData& r = Resolved();
  AudioManager* manager = AudioManager::Instance();
  if (!r._clip || !manager) return;
  manager->Play(r._clip.Get(), point, r._channel, r._pitch.GetRandom(), r._volume);
}

void AudioData::Play(const eng::Transform* origin) const {
  const AudioData& r = Resolved();
  AudioManager* manager = AudioManager::Instance();
  if (!r._clip || !manager || !origin) return;
  manager->AddBackgroundAudio(origin, r._clip.Get(), r._volume, r._pitch.GetRandom());
}

void AudioData::Stop(const eng::Transform* origin) const {
  if (AudioManager* manager = AudioManager::Instance()) manager->RemoveBackgroundAudio(origin);
}
