// A sound entry: clip, volume, random pitch range and channel. Every subsystem plays its sounds
// through one of these. An entry with an asset stands for the asset's entry (followed to the
// end of the chain), so many records can share one tuned sound.
#pragma once

#include "core/tools/AdvanceRange.h"
#include "engine/assets/Asset.h"
#include "engine/assets/Fields.h"
#include "engine/assets/References.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Math.h"

namespace eng {
class Transform;
}

class AudioDataAsset;

enum class AudioChannelKind : int32_t { Global = 0, Voice = 1, Background = 2 };

class AudioData {
 public:
  AudioData() = default;
  AudioData(float volume, Bravik::Tools::AdvanceRange pitch) : _volume(volume), _pitch(pitch) {}
  AudioData(float volume, Bravik::Tools::AdvanceRange pitch, AudioChannelKind channel)
      : _volume(volume), _pitch(pitch), _channel(channel) {}

  // The fields of the record at the end of the asset chain.
  const eng::AudioClip* Clip() const { return Resolved()._clip.Get(); }
  float Volume() const { return Resolved()._volume; }
  const Bravik::Tools::AdvanceRange& Pitch() const { return Resolved()._pitch; }
  AudioChannelKind Channel() const { return Resolved()._channel; }
  const AudioDataAsset* Asset() const { return _asset.Get(); }

  // At the world origin (sounds without a place).
  void Play() const { Play(eng::Vec3(0)); }
  void Play(const eng::Vec3& point) const;
  // As an ambient sound attached to `origin` (the two nearest to the hero are heard).
  void Play(const eng::Transform* origin) const;
  void Stop(const eng::Transform* origin) const;

  eng::AssetRef<eng::AudioClip> _clip;
  float _volume = 1;
  Bravik::Tools::AdvanceRange _pitch{1, 1};
  AudioChannelKind _channel = AudioChannelKind::Global;
  eng::AssetRef<AudioDataAsset> _asset;
  ENG_FIELDS(_clip, _volume, _pitch, _channel, _asset)

 private:
  const AudioData& Resolved() const;
};

class AudioDataAsset final : public eng::Asset {
 public:
  const ::AudioData& AudioData() const { return _audioData; }

  ::AudioData _audioData;
  ENG_FIELDS(_audioData)
};
