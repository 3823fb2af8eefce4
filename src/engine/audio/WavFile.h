// Reading and writing RIFF/WAVE files: 16-bit integer or 32-bit float PCM, mono or stereo.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace eng {

class WavFile {
 public:
  int32_t sampleRate = 44100;
  int32_t channels = 1;
  std::vector<int16_t> samples;  // interleaved

  // Parses a whole file held in memory. False with `error` set when it is not a WAV this
  // engine plays (it names what is wrong: missing chunk, 24-bit samples, ...).
  static bool Parse(const std::vector<uint8_t>& bytes, WavFile& out, std::string& error);
  static bool Read(const std::string& path, WavFile& out, std::string& error);

  // Writes interleaved float samples (clamped to [-1, 1]) as 16-bit PCM, or as 32-bit float.
  static bool Write(const std::string& path, const std::vector<float>& samples, int32_t channels, int32_t sampleRate,
                    bool asFloat = false);
  static std::vector<uint8_t> Encode(const std::vector<float>& samples, int32_t channels, int32_t sampleRate,
                                     bool asFloat = false);

  static int16_t ToInt16(float s);
};

}  // namespace eng
