// The one audio manager of the run: five one-shot effect sources, three voice sources, two
// ambient sources that always play the two ambient sounds nearest the hero, and a looping music
// source. Sources exist from the start; a sixth simultaneous effect cuts the oldest. Effect and
// music volumes follow the saved settings through the mixer parameters "Sfx" and "Music".
#pragma once

#include "audio/records/AudioData.h"
#include "core/MusicPlayer.h"
#include "core/tools/Timer.h"
#include "engine/assets/Fields.h"
#include "engine/assets/References.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/SoundSource.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <memory>
#include <string_view>
#include <vector>

class AudioManager final : public eng::Component, public MusicPlayer {
 public:
  using channel = AudioChannelKind;

  // A fixed set of sources; the oldest busy one is taken over when none is free.
  class AudioChannel {
   public:
    AudioChannel() = default;
    // `channels` sources set up like `sourceBase` (volume, pitch, loop, placement, output).
    AudioChannel(int channels, const eng::AudioSource* sourceBase);
    int Capacity() const { return static_cast<int>(_sources.size()); }
    int GetNextAvailableSource();
    void Play(const eng::AudioClip* audio, const eng::Vec3& point, float pitch, float volume);
    void PlayAtIndex(const eng::AudioClip* audio, const eng::Vec3& point, float pitch, float volume, int index, bool reset);
    void Stop(int index);
    // Busy sources that stopped return to the end of the available list.
    void SortSources();
    eng::SoundSource& Source(int index) { return *_sources[static_cast<size_t>(index)]; }
    const std::vector<int>& Available() const { return _availableSources; }
    const std::vector<int>& Busy() const { return _busySources; }

   private:
    std::vector<std::unique_ptr<eng::SoundSource>> _sources;
    std::vector<int> _availableSources;  // oldest first
    std::vector<int> _busySources;       // oldest first
    int _currentSource = 0;
  };

  class BackgroundData {
   public:
    BackgroundData(const eng::Transform* object, const eng::AudioClip* clip, float volume, float pitch)
        : _object(object), _clip(clip), _volume(volume), _pitch(pitch) {}
    // Null once the source has been destroyed; the manager then drops the entry.
    const eng::Transform* Object() const { return _object.Get(); }
    const eng::AudioClip* Clip() const { return _clip; }
    float Volume() const { return _volume; }
    float Distance() const { return _distance; }
    float Pitch() const { return _pitch; }
    void SetDistance(float distance) { _distance = distance; }

   private:
    eng::Ref<const eng::Transform> _object;
    const eng::AudioClip* _clip;
    float _volume;
    float _pitch;
    float _distance = 0;  // squared distance to the hero at the last sort
  };

  static AudioManager* Instance() { return _instance; }

  // Voice plays on the voice channel, everything else on the global channel.
  void Play(const eng::AudioClip* audio, const eng::Vec3& point, channel channel, float pitch, float volume);
  // The same clip already on the music source is not restarted.
  void PlayMusic(const eng::AudioClip* song) override;
  void StopMusic();
  void AddBackgroundAudio(const eng::Transform* origin, const eng::AudioClip* audio, float volume, float pitch);
  void RemoveBackgroundAudio(const eng::Transform* origin);
  // Applies the saved "Sfx" and "Music" volumes to the mixer.
  void RefreshSettings();
  // 20 log10(volume) dB, or -80 dB for a volume of 0 or less, on the exposed parameter `mixer`.
  void SetMixerVolume(std::string_view mixer, float volume);
  // Drops entries whose source is gone, then plays the nearest ones on the background sources.
  void SortBackgrounds();

  AudioChannel& GlobalChannel() { return _globalChannel; }
  AudioChannel& VoiceChannel() { return _voiceChannel; }
  AudioChannel& BackgroundChannel() { return _backgroundChannel; }
  const std::vector<const BackgroundData*>& ClosestBackgrounds() const { return _closestBackgrounds; }
  eng::AudioSource* MusicSource() const { return _musicChannel.Get(); }

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

  eng::ObjectRef<eng::AudioSource> _globalChannelBase;
  eng::ObjectRef<eng::AudioSource> _voiceChannelBase;
  eng::ObjectRef<eng::AudioSource> _musicChannel;
  eng::ObjectRef<eng::AudioSource> _backgroundChannelBase;
  ENG_FIELDS(_globalChannelBase, _voiceChannelBase, _musicChannel, _backgroundChannelBase)

 private:
  eng::Vec3 HeroPosition() const;

  static inline AudioManager* _instance = nullptr;
  AudioChannel _globalChannel;
  AudioChannel _voiceChannel;
  AudioChannel _backgroundChannel;
  std::vector<BackgroundData> _backgroundObjects;
  std::vector<const BackgroundData*> _closestBackgrounds;
  Bravik::Tools::Timer _sortRate{0.5f};
};
