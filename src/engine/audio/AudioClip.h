// A sound clip: PCM samples from a WAV file or rendered from a synthesis description
// (ClipDescription.h). Clips are assets: loaded once by path, read-only, shared by pointer
// (AssetRef<AudioClip> in authored records, "sounds/coin.json").
//
// Preparing a clip checks it and fixes its length; its samples are rendered the first time a
// real device needs them (the null backend never does), so headless runs pay nothing for music.
// A broken clip reports its errors once, as "file: /json/path: problem", and then plays nothing.
#pragma once

#include "engine/assets/Asset.h"
#include "engine/audio/ClipDescription.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class AudioClip : public Asset, public ClipDescription {
 public:
  AudioClip();
  ~AudioClip() override;
  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;

  // A ".wav" file or a description (".json") under the content root, loaded once and prepared.
  // Null after reporting a content error naming the file (and the JSON path).
  static const AudioClip* Load(std::string_view path);
  // Forgets the WAV clips loaded directly (descriptions live in the asset store: Assets::Clear).
  static void ClearWavCache();

  // Clips made in code (tests, tools): from a description, or from interleaved 16-bit samples.
  static std::unique_ptr<AudioClip> FromDescription(const ClipDescription& description, std::string label);
  static std::unique_ptr<AudioClip> FromSamples(std::vector<int16_t> samples, int32_t channels, int32_t sampleRate,
                                                std::string label);

  // Checks the clip and fixes its length (descriptions: without rendering; WAVs: reads the file).
  // False after reporting every problem once.
  bool Prepare() const;
  // Prepares and renders the samples. False when the clip is broken.
  bool Render() const;
  bool Broken() const { return _state == State::Broken; }
  bool Rendered() const { return _state == State::Rendered; }

  // Valid after Prepare(); 0 for a broken clip.
  int32_t Channels() const;
  int32_t Frequency() const;  // samples per second
  int64_t Frames() const;
  float Length() const;       // seconds

  // Interleaved samples; renders on first use. Empty for a broken clip.
  const std::vector<int16_t>& Samples() const;

  // The file (content path) the clip came from, or the label of a clip made in code.
  const std::string& Source() const;

 private:
  enum class State : uint8_t { Fresh, Prepared, Rendered, Broken };
  struct Compiled;
  void Fail(const std::vector<std::string>& errors) const;

  mutable State _state = State::Fresh;
  mutable int32_t _channels = 0;
  mutable int32_t _rate = 0;
  mutable int64_t _frames = 0;
  mutable std::vector<int16_t> _samples;
  mutable std::unique_ptr<Compiled> _compiled;
  std::string _label;
};

}  // namespace eng
