// Shared by the audio tests: a scratch content folder, clip helpers and signal measures.
#pragma once

#include "engine/assets/Asset.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioTypes.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/audio/Synthesizer.h"
#include "support/TempDataDir.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace eng::test {

// A temporary content root; files are written relative to it.
class ScratchContent {
 public:
  // The old root is saved before it is replaced, and both caches are emptied after the switch, so
  // a clip loaded under the earlier root can't answer for the same relative path here.
  ScratchContent() {
    _previous = Assets::Root();
    Assets::SetRoot(_root.Path().string());
    Assets::Clear();
    AudioClip::ClearWavCache();
    RegisterAudioTypes();
  }
  // The caches are emptied and the old root is put back in this body; _root is destroyed only
  // after it, so Assets has stopped pointing at the folder by then.
  ~ScratchContent() {
    Assets::Clear();
    AudioClip::ClearWavCache();
    Assets::SetRoot(_previous);
  }
  void Write(const std::string& path, const std::string& text) const {
    // An ofstream doesn't create missing folders, so the parents must exist first.
    std::filesystem::create_directories(std::filesystem::path(_root / path).parent_path());
    std::ofstream(_root / path, std::ios::binary) << text;
  }
  void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) const {
    std::filesystem::create_directories(std::filesystem::path(_root / path).parent_path());
    std::ofstream(_root / path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }

 private:
  TempDataDir _root{"kf-audio"};
  std::string _previous;
};

struct Measure {
  float peak = 0;
  double rms = 0;
};

// Covers the half-open range [from, to), with to cut down to the length, so the default reaches
// the end. An empty range gives zeros. For {3, -4} the peak is 4 and the RMS is sqrt(25 / 2),
// about 3.54.
inline Measure Measured(const std::vector<float>& s, size_t from = 0, size_t to = SIZE_MAX) {
  Measure m;
  to = std::min(to, s.size());
  double sum = 0;
  for (size_t i = from; i < to; ++i) {
    m.peak = std::max(m.peak, std::abs(s[i]));
    sum += double(s[i]) * s[i];
  }
  m.rms = to > from ? std::sqrt(sum / double(to - from)) : 0;
  return m;
}

inline std::vector<float> Rendered(const ClipDescription& d) {
  Synthesizer::Compiled c;
  std::vector<std::string> errors;
  // EXPECT rather than ASSERT, because ASSERT can't be used in a function that returns a value.
  EXPECT_TRUE(Synthesizer::Compile(d, "test.json", c, errors)) << (errors.empty() ? "" : errors.front());
  return Synthesizer::Render(c);
}

// A one-second mono clip of silence, made in code.
inline std::unique_ptr<AudioClip> SilentClip(float seconds = 1, int rate = 1000, std::string label = "silence") {
  // The sample count is cut to a whole number: 0.5 s at 1000 Hz gives 500 zeros.
  return AudioClip::FromSamples(std::vector<int16_t>(size_t(seconds * rate), 0), 1, rate, std::move(label));
}

inline NullAudioBackend& NullBackend() {
  NullAudioBackend* b = Audio::Instance().NullBackend();
  EXPECT_NE(b, nullptr);
  return *b;
}

}  // namespace eng::test
