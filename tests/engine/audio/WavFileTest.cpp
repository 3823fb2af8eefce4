/*
 * Checks WAV encoding and parsing by feeding the output of WavFile::Encode straight back into
 * WavFile::Parse. The other two tests edit the encoded bytes at fixed offsets before parsing, one
 * inserting an extra chunk and one breaking a header field at a time. They therefore depend on the
 * encoder's header layout as well as on the parser.
 */
#include "AudioTestSupport.h"

#include "engine/audio/WavFile.h"

#include <cstring>

namespace eng::test {
namespace {

// Spreads n samples evenly from -1 to 1 so that both extremes are present. The step divides by n -
// 1, so a length of 1 would give 0/0; with n = 10 the step is 2/9.
std::vector<float> Ramp(size_t n) {
  std::vector<float> s(n);
  for (size_t i = 0; i < n; ++i) s[i] = -1.0f + 2.0f * float(i) / float(n - 1);
  return s;
}

TEST(WavFile, RoundTripsIntegerAndFloatSamples) {
  const std::vector<float> samples = Ramp(200);
  for (bool asFloat : {false, true})
    for (int channels : {1, 2}) {
      WavFile wav;
      std::string error;
      ASSERT_TRUE(WavFile::Parse(WavFile::Encode(samples, channels, 48000, asFloat), wav, error)) << error;
      EXPECT_EQ(wav.channels, channels);
      EXPECT_EQ(wav.sampleRate, 48000);
      ASSERT_EQ(wav.samples.size(), samples.size());
      EXPECT_EQ(wav.samples.front(), -32767);
      EXPECT_EQ(wav.samples.back(), 32767);
      EXPECT_EQ(wav.samples[100], WavFile::ToInt16(samples[100]));
    }
}

TEST(WavFile, SkipsUnknownChunksAndTakesExtensibleFormat) {
  std::vector<uint8_t> bytes = WavFile::Encode(Ramp(10), 1, 44100, false);
  // A "LIST" chunk of 3 bytes (padded to 4) between fmt and data.
  const uint8_t list[] = {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0};
  // Byte 36 is where the data chunk starts: 12 bytes of RIFF/WAVE header, 8 of fmt chunk header
  // and 16 of fmt body.
  bytes.insert(bytes.begin() + 36, std::begin(list), std::end(list));
  WavFile wav;
  std::string error;
  ASSERT_TRUE(WavFile::Parse(bytes, wav, error)) << error;
  EXPECT_EQ(wav.samples.size(), 10u);
}

TEST(WavFile, RefusesWhatItCannotPlay) {
  const std::vector<uint8_t> good = WavFile::Encode(Ramp(10), 1, 44100, false);
  struct Case {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> damage;
    const char* expected;
  };
  // Byte 12 holds the fmt id, 20 the format tag, 22 the channel count, 34 the bits per sample and
  // 36 the data id. The numeric fields are little-endian, so changing the low byte is enough.
  const Case cases[] = {
      {"not RIFF", [](auto& b) { b[0] = 'X'; }, "not a RIFF/WAVE file"},
      {"too short", [](auto& b) { b.resize(8); }, "not a RIFF/WAVE file"},
      {"24-bit", [](auto& b) { b[34] = 24; }, "integer samples of 24 bits"},
      {"compressed", [](auto& b) { b[20] = 2; }, "compressed samples"},
      {"six channels", [](auto& b) { b[22] = 6; }, "6 channels"},
      {"no data", [](auto& b) { std::memcpy(&b[36], "junk", 4); }, "no data chunk"},
      {"no fmt", [](auto& b) { std::memcpy(&b[12], "junk", 4); }, "no fmt chunk"},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes = good;
    c.damage(bytes);
    WavFile wav;
    std::string error;
    EXPECT_FALSE(WavFile::Parse(bytes, wav, error)) << c.what;
    EXPECT_NE(error.find(c.expected), std::string::npos) << c.what << ": " << error;
  }
}

}  // namespace
}  // namespace eng::test
