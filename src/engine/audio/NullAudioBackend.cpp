/*
 * Simulates playback with plain bookkeeping: voices are slots in a vector, and the index is the
 * handle callers hold. Start fills a slot, Advance moves it forward and the queries read it back.
 * Starts also go into a ring of records stamped with the clock that Advance drives. Clips are held
 * by bare pointer, so ForgetClip must run before a clip is destroyed.
 */
#include "engine/audio/NullAudioBackend.h"

#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cmath>

namespace eng {

int NullAudioBackend::CreateVoice() {
  for (size_t i = 0; i < _voices.size(); ++i)
    if (!_voices[i].used) {
      _voices[i] = Voice{};
      _voices[i].used = true;
      return static_cast<int>(i);
    }
  _voices.push_back(Voice{});
  _voices.back().used = true;
  return static_cast<int>(_voices.size() - 1);
}

void NullAudioBackend::DestroyVoice(int voice) {
  if (voice >= 0 && voice < static_cast<int>(_voices.size())) _voices[voice] = Voice{};
}

void NullAudioBackend::Start(int voice, const AudioClip& clip, const VoiceParams& params, float offset) {
  if (voice < 0 || voice >= static_cast<int>(_voices.size())) return;
  Voice& v = _voices[voice];
  v.clip = &clip;
  v.params = params;
  v.time = std::clamp<double>(offset, 0, clip.Length());
  // An empty clip, or an offset at or past the end, does not play, yet the start is still recorded
  // below.
  v.playing = clip.Frames() > 0 && v.time < clip.Length();
  // The ring overwrites its oldest entry: with 256 records, the 257th start lands in slot 0 again.
  PlayRecord& r = _history[static_cast<size_t>(_plays % int64_t(kHistory))];
  r = {&clip, voice, params, offset, _now};
  ++_plays;
}

void NullAudioBackend::Stop(int voice) {
  if (voice < 0 || voice >= static_cast<int>(_voices.size())) return;
  _voices[voice].playing = false;
  _voices[voice].time = 0;
}

void NullAudioBackend::Update(int voice, const VoiceParams& params) {
  if (voice >= 0 && voice < static_cast<int>(_voices.size())) _voices[voice].params = params;
}

bool NullAudioBackend::IsPlaying(int voice) const {
  const Voice* v = GetVoice(voice);
  return v && v->playing;
}

float NullAudioBackend::Time(int voice) const {
  const Voice* v = GetVoice(voice);
  return v ? static_cast<float>(v->time) : 0.0f;
}

void NullAudioBackend::Seek(int voice, float seconds) {
  if (voice < 0 || voice >= static_cast<int>(_voices.size())) return;
  Voice& v = _voices[voice];
  v.time = v.clip ? std::clamp<double>(seconds, 0, v.clip->Length()) : 0;
}

void NullAudioBackend::SetListener(const Vec3& position, const Vec3&, const Vec3&, float volume) {
  _listenerPosition = position;
  _listenerVolume = volume;
}

void NullAudioBackend::Advance(float seconds) {
  _now += seconds;
  for (Voice& v : _voices) {
    if (!v.playing) continue;
    const double length = v.clip->Length();
    v.time += seconds * std::clamp(v.params.pitch, kMinPitch, kMaxPitch);
    if (v.time < length) continue;
    if (v.params.loop && length > 0) {
      // The remainder keeps the overshoot, even across several loops: a 2 second clip at 5 seconds
      // continues at 1.
      v.time = std::fmod(v.time, length);
    } else {
      v.playing = false;
      v.time = 0;
    }
  }
}

void NullAudioBackend::ForgetClip(const AudioClip& clip) {
  for (Voice& v : _voices)
    if (v.clip == &clip) {
      v.clip = nullptr;
      // Must be cleared along with the pointer, because Advance reads the clip of every playing
      // voice.
      v.playing = false;
    }
  for (PlayRecord& r : _history)
    if (r.clip == &clip) r.clip = nullptr;
}

const NullAudioBackend::Voice* NullAudioBackend::GetVoice(int voice) const {
  if (voice < 0 || voice >= static_cast<int>(_voices.size()) || !_voices[voice].used) return nullptr;
  return &_voices[voice];
}

float NullAudioBackend::Output(int voice) const {
  const Voice* v = GetVoice(voice);
  return v && v->playing ? v->params.gain * _listenerVolume : 0.0f;
}

const NullAudioBackend::PlayRecord* NullAudioBackend::Recent(size_t back) const {
  if (back >= RecentCount()) return nullptr;
  // After 300 starts, back 0 gives slot 299 % 256 = 43 and back 255 gives slot 44, the oldest
  // kept.
  return &_history[static_cast<size_t>((_plays - 1 - static_cast<int64_t>(back)) % int64_t(kHistory))];
}

}  // namespace eng
