/*
 * Loads clips and takes them through their states. A description goes from Fresh to Prepared when
 * it compiles and to Rendered when its samples are first asked for, while a WAV file goes straight
 * to Rendered in Prepare. Any failure ends in Broken, which is final. The steps run inside const
 * methods on mutable members, so a clip shared as read-only can still do its work on first use.
 */
#include "engine/audio/AudioClip.h"

#include "engine/assets/Asset.h"
#include "engine/audio/Audio.h"
#include "engine/audio/Synthesizer.h"
#include "engine/audio/WavFile.h"
#include "engine/core/Log.h"

#include <unordered_map>

namespace eng {
namespace {

std::unordered_map<std::string, std::unique_ptr<AudioClip>>& WavCache() {
  static std::unordered_map<std::string, std::unique_ptr<AudioClip>> cache;
  return cache;
}

bool EndsWith(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

}  // namespace

// Defined here to keep the synthesizer out of the header; the constructor and destructor follow it
// because destroying the owning pointer needs the complete type.
struct AudioClip::Compiled {
  Synthesizer::Compiled synth;
};

AudioClip::AudioClip() = default;
// Runs while the samples still exist, so sources can stop and drop their pointer to the clip
// first.
AudioClip::~AudioClip() { Audio::Instance().ForgetClip(*this); }

const AudioClip* AudioClip::Load(std::string_view path) {
  if (EndsWith(path, ".wav")) {
    auto& cache = WavCache();
    const std::string key(path);
    // Broken clips stay cached too, so a bad file is neither read nor reported again until the
    // cache is cleared.
    if (auto it = cache.find(key); it != cache.end()) return it->second->Broken() ? nullptr : it->second.get();
    auto clip = std::make_unique<AudioClip>();
    clip->wav = key;
    // A label equal to the WAV path is how Prepare recognizes a clip loaded directly from a WAV
    // file.
    clip->_label = key;
    const AudioClip* raw = clip.get();
    cache.emplace(key, std::move(clip));
    return raw->Prepare() ? raw : nullptr;
  }
  // The binder reports what it finds but still hands out the asset; a clip with such errors is
  // broken rather than half right.
  const size_t before = Assets::Errors().size();
  const AudioClip* clip = Assets::Load<AudioClip>(path);
  // A grown error count means this load reported something. Only a Fresh clip is failed, and with
  // an empty list, because the messages are already out.
  if (clip && clip->_state == State::Fresh && Assets::Errors().size() > before) clip->Fail({});
  return clip && clip->Prepare() ? clip : nullptr;
}

void AudioClip::ClearWavCache() { WavCache().clear(); }

std::unique_ptr<AudioClip> AudioClip::FromDescription(const ClipDescription& description, std::string label) {
  auto clip = std::make_unique<AudioClip>();
  // Copies only the description part; checking waits until Prepare.
  static_cast<ClipDescription&>(*clip) = description;
  clip->_label = std::move(label);
  return clip;
}

std::unique_ptr<AudioClip> AudioClip::FromSamples(std::vector<int16_t> samples, int32_t channels, int32_t sampleRate,
                                                  std::string label) {
  auto clip = std::make_unique<AudioClip>();
  clip->_label = std::move(label);
  clip->channels = channels;
  clip->sampleRate = sampleRate;
  // The channel test comes first, so the remainder is never taken by zero. Five stereo samples
  // fail (5 % 2 is 1); six make three frames. A failed clip is still returned, in the Broken
  // state.
  if ((channels != 1 && channels != 2) || sampleRate <= 0 || samples.size() % channels != 0) {
    clip->Fail({clip->_label + ": samples that are not whole mono or stereo frames"});
    return clip;
  }
  clip->_channels = channels;
  clip->_rate = sampleRate;
  clip->_frames = static_cast<int64_t>(samples.size() / channels);
  clip->_samples = std::move(samples);
  clip->_state = State::Rendered;
  return clip;
}

const std::string& AudioClip::Source() const { return Path().empty() ? _label : Path(); }

void AudioClip::Fail(const std::vector<std::string>& errors) const {
  for (const std::string& e : errors) Assets::ReportError(e);
  _state = State::Broken;
  _channels = _rate = 0;
  _frames = 0;
  _samples.clear();
  _compiled.reset();
}

bool AudioClip::Prepare() const {
  // Later calls stop here with the stored outcome, which is what keeps errors from being reported
  // twice.
  if (_state != State::Fresh) return _state != State::Broken;
  const std::string& file = Source();
  if (!wav.empty()) {
    // Decides the error wording: a direct WAV is named once, a description also points to its /wav
    // field.
    const bool direct = wav == _label;
    if (!direct && (!voices.empty() || !tracks.empty()))
      return Fail({file + ": /wav: a clip is either a WAV file or a synthesis description, not both"}), false;
    WavFile data;
    std::string error;
    if (!WavFile::Read(Assets::FullPath(wav), data, error))
      return Fail({direct ? file + ": " + error : file + ": /wav: " + wav + ": " + error}), false;
    _channels = data.channels;
    _rate = data.sampleRate;
    _frames = static_cast<int64_t>(data.samples.size() / data.channels);
    _samples = std::move(data.samples);
    _state = State::Rendered;
    return true;
  }
  auto compiled = std::make_unique<Compiled>();
  std::vector<std::string> errors;
  if (!Synthesizer::Compile(*this, file, compiled->synth, errors)) return Fail(errors), false;
  _channels = compiled->synth.channels;
  _rate = compiled->synth.sampleRate;
  _frames = compiled->synth.frames;
  // The compiled form is kept for Render, so Prepared implies that _compiled is set.
  _compiled = std::move(compiled);
  _state = State::Prepared;
  return true;
}

bool AudioClip::Render() const {
  if (!Prepare()) return false;
  if (_state == State::Rendered) return true;
  const std::vector<float> pcm = Synthesizer::Render(_compiled->synth);
  _samples.resize(pcm.size());
  for (size_t i = 0; i < pcm.size(); ++i) _samples[i] = WavFile::ToInt16(pcm[i]);
  // Once the samples exist the compiled form is no longer needed, and later calls return early on
  // Rendered.
  _compiled.reset();
  _state = State::Rendered;
  return true;
}

int32_t AudioClip::Channels() const { return Prepare() ? _channels : 0; }
int32_t AudioClip::Frequency() const { return Prepare() ? _rate : 0; }
int64_t AudioClip::Frames() const { return Prepare() ? _frames : 0; }
float AudioClip::Length() const {
  // Divides in double because a float cannot hold large frame counts exactly; 66150 frames at
  // 44100 per second give 1.5.
  return Prepare() && _rate > 0 ? static_cast<float>(static_cast<double>(_frames) / _rate) : 0.0f;
}

const std::vector<int16_t>& AudioClip::Samples() const {
  Render();
  return _samples;
}

}  // namespace eng
