/*
 * Shares a fixed set of sound sources among one-shot effects, voices, ambient sounds and music.
 * One-shot sounds take sources from a channel's available and busy lists, while ambient sounds are
 * ranked by distance and bound to the background sources by rank. Awake has to run first, as it
 * builds the channels and the ranking slots. After that, Update repeats the ranking and hands
 * finished sources back on a timer. Mixer volumes are read from the saved settings in Awake and
 * again on save attempts.
 */
#include "audio/AudioManager.h"

#include "core/GameManager.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "progression/SaveManager.h"

#include <algorithm>
#include <cmath>

// --- AudioChannel ---------------------------------------------------------------------------

AudioManager::AudioChannel::AudioChannel(int channels, const eng::AudioSource* sourceBase) {
  for (int i = 0; i < channels; ++i) {
    auto source = std::make_unique<eng::SoundSource>();
    if (sourceBase) {
      source->SetVolume(sourceBase->Volume());
      source->SetPitch(sourceBase->Pitch());
      source->SetLoop(sourceBase->Loop());
      source->SetSpatialBlend(sourceBase->SpatialBlend());
      source->SetDistances(sourceBase->_minDistance, sourceBase->_maxDistance);
      source->SetOutput(sourceBase->Output());
    }
    _sources.push_back(std::move(source));
    _availableSources.push_back(i);
  }
}

// Each index is in exactly one of the two lists. The one taken goes to the back of the busy list,
// which keeps that list in start order: with 0 1 2 3 4 all busy, the call returns 0 and leaves 1 2
// 3 4 0. A finished source counts as busy until SortSources has run. A channel without sources
// gives -1, which Play ignores.
int AudioManager::AudioChannel::GetNextAvailableSource() {
  if (_sources.empty()) return -1;
  if (!_availableSources.empty()) {
    _currentSource = _availableSources.front();
    _availableSources.erase(_availableSources.begin());
  } else {
    // Every source is busy: the longest-playing sound is cut.
    _currentSource = _busySources.front();
    _busySources.erase(_busySources.begin());
  }
  _busySources.push_back(_currentSource);
  return _currentSource;
}

void AudioManager::AudioChannel::Play(const eng::AudioClip* audio, const eng::Vec3& point, float pitch, float volume) {
  const int index = GetNextAvailableSource();
  if (index >= 0) PlayAtIndex(audio, point, pitch, volume, index, true);
}

void AudioManager::AudioChannel::PlayAtIndex(const eng::AudioClip* audio, const eng::Vec3& point, float pitch,
                                             float volume, int index, bool reset) {
  if (index < 0 || index >= Capacity()) return;
  eng::SoundSource& source = Source(index);
  source.SetPosition(point);
  // The position is set before this return, so an ambient sound that continues still follows its
  // moving origin. Its pitch and volume stay as they were when it started.
  if (!reset && source.IsPlaying() && source.Clip() == audio) return;  // an unchanged sound continues
  source.SetClip(audio);
  source.SetPitch(pitch);
  source.SetVolume(volume);
  source.Play();
}

void AudioManager::AudioChannel::Stop(int index) {
  if (index >= 0 && index < Capacity()) Source(index).Stop();
}

void AudioManager::AudioChannel::SortSources() {
  // The index moves on only past a playing source. An erase shifts the next entry into the same
  // place, and that entry has to be checked too.
  for (size_t i = 0; i < _busySources.size();) {
    const int index = _busySources[i];
    if (Source(index).IsPlaying()) {
      ++i;
      continue;
    }
    _busySources.erase(_busySources.begin() + static_cast<ptrdiff_t>(i));
    _availableSources.push_back(index);
  }
}

// --- AudioManager ---------------------------------------------------------------------------

void AudioManager::Awake() {
  // A second manager destroys its own object and leaves the first one in charge. OnDestroy makes
  // the same comparison, so the duplicate's end does not clear the shared pointers.
  if (_instance && _instance != this) {
    eng::Destroy(Owner());
    return;
  }
  _instance = this;
  MusicPlayer::SetCurrent(this);
  if (!GetTransform().Parent()) eng::DontDestroyOnLoad(Owner());
  _globalChannel = AudioChannel(5, _globalChannelBase.Get());
  _voiceChannel = AudioChannel(3, _voiceChannelBase.Get());
  _backgroundChannel = AudioChannel(2, _backgroundChannelBase.Get());
  // Set after the copy from the base source, so ambient sounds loop whatever that source says.
  for (int i = 0; i < _backgroundChannel.Capacity(); ++i) _backgroundChannel.Source(i).SetLoop(true);
  if (_musicChannel) _musicChannel->SetLoop(true);
  // One slot for each background source: the sound in slot i plays on source i.
  _closestBackgrounds.assign(static_cast<size_t>(_backgroundChannel.Capacity()), nullptr);
  if (SaveManager* save = SaveManager::Instance()) save->OnSaveAttempt.Subscribe(this, &AudioManager::RefreshSettings);
  RefreshSettings();
}

void AudioManager::OnDestroy() {
  if (_instance != this) return;
  if (SaveManager* save = SaveManager::Instance()) save->OnSaveAttempt.Unsubscribe(this, &AudioManager::RefreshSettings);
  if (MusicPlayer::Current() == this) MusicPlayer::SetCurrent(nullptr);
  _instance = nullptr;
}

void AudioManager::Update() {
  // A sound whose source has gone stops in the same frame, not at the next timed sort.
  const bool orphaned = std::any_of(_closestBackgrounds.begin(), _closestBackgrounds.end(),
                                    [](const BackgroundData* b) { return b && !b->Object(); });
  if (orphaned) SortBackgrounds();
  if (_sortRate.Running() && !_sortRate.Tick()) return;
  _sortRate.Reset();
  SortBackgrounds();
  _globalChannel.SortSources();
  _voiceChannel.SortSources();
  _backgroundChannel.SortSources();
}

void AudioManager::Play(const eng::AudioClip* audio, const eng::Vec3& point, channel channel, float pitch, float volume) {
  // Checked before a source is taken, so a null clip cannot cut a sound that is playing.
  if (!audio) return;
  (channel == channel::Voice ? _voiceChannel : _globalChannel).Play(audio, point, pitch, volume);
}

void AudioManager::PlayMusic(const eng::AudioClip* song) {
  if (!_musicChannel || _musicChannel->Clip() == song) return;
  _musicChannel->SetClip(song);
  _musicChannel->Play();
}

void AudioManager::StopMusic() {
  if (_musicChannel) _musicChannel->Stop();
}

// An origin has at most one ambient sound. A second call for it is ignored, even with another
// clip, until the first is removed.
void AudioManager::AddBackgroundAudio(const eng::Transform* origin, const eng::AudioClip* audio, float volume, float pitch) {
  auto same = [origin](const BackgroundData& b) { return b.Object() == origin; };
  if (std::any_of(_backgroundObjects.begin(), _backgroundObjects.end(), same)) return;
  _backgroundObjects.emplace_back(origin, audio, volume, pitch);
  // The ranking holds pointers into _backgroundObjects, and growing or erasing can move the
  // entries. Each change to that list must therefore be followed by a new sort.
  SortBackgrounds();
}

void AudioManager::RemoveBackgroundAudio(const eng::Transform* origin) {
  auto it = std::find_if(_backgroundObjects.begin(), _backgroundObjects.end(),
                         [origin](const BackgroundData& b) { return b.Object() == origin; });
  if (it == _backgroundObjects.end()) return;
  _backgroundObjects.erase(it);
  SortBackgrounds();
}

eng::Vec3 AudioManager::HeroPosition() const {
  // The hero is the listener in a play scene; scenes without one rank from the listener.
  return eng::Audio::Instance().ListenerPosition();
}

void AudioManager::SortBackgrounds() {
  // Entries without an object go first, because the loop below reads each object's position
  // without a check.
  std::erase_if(_backgroundObjects, [](const BackgroundData& b) { return !b.Object(); });
  std::fill(_closestBackgrounds.begin(), _closestBackgrounds.end(), nullptr);
  const eng::Vec3 hero = HeroPosition();
  for (BackgroundData& entry : _backgroundObjects) {
    entry.SetDistance(eng::Math::SqrMagnitude(entry.Object()->Position() - hero));
    // Insertion with a carried entry: the nearer one keeps the slot and the farther one moves on
    // to the next. With two slots and squared distances 9, 4 and 1, the slots become 9, then 4 9,
    // then 1 4, and the 9 drops out.
    const BackgroundData* carried = &entry;
    for (auto& slot : _closestBackgrounds) {
      if (!slot) {
        slot = carried;
        break;
      }
      if (slot->Distance() > carried->Distance()) std::swap(slot, carried);
    }
  }
  for (int i = 0; i < _backgroundChannel.Capacity(); ++i) {
    const BackgroundData* b = _closestBackgrounds[static_cast<size_t>(i)];
    // A sound that keeps its rank plays on without a restart. When two sounds with different clips
    // trade ranks, both sources change clip and start again.
    if (b)
      _backgroundChannel.PlayAtIndex(b->Clip(), b->Object()->Position(), b->Pitch(), b->Volume(), i, false);
    else
      _backgroundChannel.Stop(i);
  }
}

void AudioManager::RefreshSettings() {
  SaveManager* save = SaveManager::Instance();
  if (!save) return;
  auto& settings = save->PlayerSettingsPreferences();
  SetMixerVolume("Sfx", settings.Sfx().Value);
  SetMixerVolume("Music", settings.Music().Value);
}

void AudioManager::SetMixerVolume(std::string_view mixer, float volume) {
  // A volume of 1 gives 0 dB, 0.5 about -6 dB and 0.1 gives -20 dB. Zero needs its own case
  // because its logarithm is not finite.
  const float db = volume > 0 ? 20.f * std::log10(volume) : -80.f;
  eng::Audio::Instance().Mixer().SetFloat(mixer, db);
}
