/*
 * Plays voices through OpenAL by mapping each voice number to a source in _sources and each clip
 * to a buffer kept in _buffers. Open makes the device and its context before the backend exists,
 * because the AL calls here act on the current context. Start joins the two: it finds or uploads
 * the clip's buffer, attaches it to the voice's source, applies the parameters through Update and
 * plays. Buffers are keyed by the clip's address, so ForgetClip has to run before that address is
 * reused.
 */
#include "engine/audio/OpenALBackend.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/OpenALDevice.h"
#include "engine/core/Log.h"

#include <AL/al.h>

#include <algorithm>

namespace eng {

namespace {

ALfloat Clamped(float pitch) { return std::clamp(pitch, AudioBackend::kMinPitch, AudioBackend::kMaxPitch); }

}  // namespace

// A context that was created but could not be made current stays in out, the Device's own field,
// so ~Device destroys it. The distance model belongs to the current context and is therefore set
// last.
bool MakeOpenALContext(ALCdevice* device, const ALCint* attributes, ALCcontext*& out, std::string& why) {
  out = alcCreateContext(device, attributes);
  if (!out || !alcMakeContextCurrent(out)) {
    why = "the device gave no context";
    return false;
  }
  alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
  return true;
}

// The context is released first, as OpenAL does not close a device that still has one. Either
// pointer may be null after an open that failed halfway.
OpenALBackend::Device::~Device() {
  if (context) {
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context);
  }
  if (device) alcCloseDevice(device);
}

OpenALBackend::OpenALBackend(std::unique_ptr<Device> device, bool loopback)
    : _device(std::move(device)), _loopback(loopback) {}

std::unique_ptr<OpenALBackend> OpenALBackend::Open(std::string& why) {
  HushDeviceLogs();
  auto device = std::make_unique<Device>();
  device->device = alcOpenDevice(nullptr);
  if (!device->device) {
    why = "no output device opened";
    return nullptr;
  }
  if (!MakeOpenALContext(device->device, nullptr, device->context, why)) return nullptr;
  return std::unique_ptr<OpenALBackend>(new OpenALBackend(std::move(device), false));
}

// Sources go before buffers, since OpenAL refuses to delete a buffer still attached to a source.
// Both need the context, which lives until _device is destroyed after this body.
OpenALBackend::~OpenALBackend() {
  for (ALuint s : _sources)
    if (s) {
      alSourceStop(s);
      alDeleteSources(1, &s);
    }
  for (auto& [clip, buffer] : _buffers) alDeleteBuffers(1, &buffer);
}

bool OpenALBackend::Valid(int voice) const {
  return voice >= 0 && voice < static_cast<int>(_sources.size()) && _sources[voice] != 0;
}

int OpenALBackend::CreateVoice() {
  ALuint source = 0;
  alGetError();
  alGenSources(1, &source);
  if (alGetError() != AL_NO_ERROR || source == 0) {
    if (!_reportedError) Log::Warning("Audio: the device has no more sources; further sounds stay silent");
    _reportedError = true;
    return -1;
  }
  // Freed slots are reused and never erased, so other voice numbers stay valid: with sources {5,
  // 0, 7} the new source becomes voice 1.
  for (size_t i = 0; i < _sources.size(); ++i)
    if (_sources[i] == 0) {
      _sources[i] = source;
      return static_cast<int>(i);
    }
  _sources.push_back(source);
  return static_cast<int>(_sources.size() - 1);
}

void OpenALBackend::DestroyVoice(int voice) {
  if (!Valid(voice)) return;
  alSourceStop(_sources[voice]);
  alDeleteSources(1, &_sources[voice]);
  _sources[voice] = 0;
}

uint32_t OpenALBackend::BufferFor(const AudioClip& clip) {
  if (auto it = _buffers.find(&clip); it != _buffers.end()) return it->second;
  const std::vector<int16_t>& samples = clip.Samples();
  if (samples.empty()) return 0;
  ALuint buffer = 0;
  alGetError();
  alGenBuffers(1, &buffer);
  alBufferData(buffer, clip.Channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, samples.data(),
               static_cast<ALsizei>(samples.size() * sizeof(int16_t)), clip.Frequency());
  if (alGetError() != AL_NO_ERROR) {
    Log::Error("Audio: the device refused the samples of ", clip.Source());
    alDeleteBuffers(1, &buffer);
    // The 0 is cached too, so a refused clip is logged once and stays silent until ForgetClip
    // drops its entry.
    buffer = 0;
  }
  _buffers.emplace(&clip, buffer);
  return buffer;
}

void OpenALBackend::Start(int voice, const AudioClip& clip, const VoiceParams& params, float offset) {
  if (!Valid(voice)) return;
  const ALuint source = _sources[voice];
  const ALuint buffer = BufferFor(clip);
  // OpenAL rejects a new buffer on a playing source, so it is stopped first. Buffer 0 detaches the
  // previous clip and leaves the voice silent.
  alSourceStop(source);
  alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
  if (!buffer) return;
  Update(voice, params);
  if (offset > 0) alSourcef(source, AL_SEC_OFFSET, offset);
  alSourcePlay(source);
}

void OpenALBackend::Stop(int voice) {
  if (Valid(voice)) alSourceStop(_sources[voice]);
}

void OpenALBackend::Update(int voice, const VoiceParams& p) {
  if (!Valid(voice)) return;
  const ALuint s = _sources[voice];
  alSourcef(s, AL_GAIN, std::max(0.0f, p.gain));
  alSourcef(s, AL_PITCH, Clamped(p.pitch));
  alSourcei(s, AL_LOOPING, p.loop ? AL_TRUE : AL_FALSE);
  alSourcei(s, AL_SOURCE_RELATIVE, p.positional ? AL_FALSE : AL_TRUE);
  if (p.positional) {
    alSource3f(s, AL_POSITION, p.position.x, p.position.y, -p.position.z);
    // With minDistance 1 and maxDistance 50, a source 4 units away plays at 1 / (1 + (4 - 1)) =
    // 0.25 of its gain, and from 50 units on it stays at 0.02.
    alSourcef(s, AL_REFERENCE_DISTANCE, std::max(0.01f, p.minDistance));
    alSourcef(s, AL_MAX_DISTANCE, std::max(p.minDistance, p.maxDistance));
    alSourcef(s, AL_ROLLOFF_FACTOR, 1);
  } else {
    // Placed on the listener and without rolloff, the sound keeps its gain wherever the listener
    // goes.
    alSource3f(s, AL_POSITION, 0, 0, 0);
    alSourcef(s, AL_ROLLOFF_FACTOR, 0);
  }
}

bool OpenALBackend::IsPlaying(int voice) const {
  if (!Valid(voice)) return false;
  ALint state = AL_STOPPED;
  alGetSourcei(_sources[voice], AL_SOURCE_STATE, &state);
  return state == AL_PLAYING;
}

float OpenALBackend::Time(int voice) const {
  if (!Valid(voice)) return 0;
  ALfloat seconds = 0;
  alGetSourcef(_sources[voice], AL_SEC_OFFSET, &seconds);
  return seconds;
}

void OpenALBackend::Seek(int voice, float seconds) {
  if (Valid(voice)) alSourcef(_sources[voice], AL_SEC_OFFSET, std::max(0.0f, seconds));
}

void OpenALBackend::SetListener(const Vec3& position, const Vec3& forward, const Vec3& up, float volume) {
  alListener3f(AL_POSITION, position.x, position.y, -position.z);
  const ALfloat orientation[] = {forward.x, forward.y, -forward.z, up.x, up.y, -up.z};
  alListenerfv(AL_ORIENTATION, orientation);
  alListenerf(AL_GAIN, std::max(0.0f, volume));
}

void OpenALBackend::ForgetClip(const AudioClip& clip) {
  auto it = _buffers.find(&clip);
  if (it == _buffers.end()) return;
  for (ALuint s : _sources) {
    if (!s) continue;
    ALint attached = 0;
    alGetSourcei(s, AL_BUFFER, &attached);
    if (static_cast<ALuint>(attached) != it->second) continue;
    alSourceStop(s);
    alSourcei(s, AL_BUFFER, 0);
  }
  if (it->second) alDeleteBuffers(1, &it->second);
  _buffers.erase(it);
}

}  // namespace eng
