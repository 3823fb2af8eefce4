/*
 * Checks how clips come to exist: loaded from JSON descriptions or wave files, or built from
 * samples in code. The loading tests write files into a scratch content root, load them by path
 * and inspect the clip, or the error list when the load gives null. Results are remembered by
 * path, failures included, so the order of loads and error clearing within a test matters.
 */
#include "AudioTestSupport.h"

#include "engine/audio/WavFile.h"
#include "engine/core/Log.h"

namespace eng::test {
namespace {

constexpr const char* kBeep = R"({"voices": [{"wave": "sine", "freq": 880, "duration": 0.2, "sustain": 1}], "length": 0.25})";

class AudioClipTest : public ::testing::Test {
 protected:
  ScratchContent content;
  LogCapture log;
};

TEST_F(AudioClipTest, LoadsDescriptionsAndWavsOnceByPath) {
  content.Write("sounds/beep.json", kBeep);
  // 4800 samples over 2 channels make 2400 frames, which at 48000 Hz last the 0.05 s expected
  // below.
  content.WriteBytes("sounds/raw/ramp.wav", WavFile::Encode(std::vector<float>(4800, 0.25f), 2, 48000));
  content.Write("sounds/wrapped.json", R"({"wav": "sounds/raw/ramp.wav"})");

  const AudioClip* beep = AudioClip::Load("sounds/beep.json");
  ASSERT_NE(beep, nullptr);
  EXPECT_EQ(beep, AudioClip::Load("sounds/beep.json"));
  EXPECT_EQ(beep->Source(), "sounds/beep.json");
  // The stated length of 0.25 s at 44100 Hz gives 11025 frames, whatever the voice's own 0.2 s.
  EXPECT_EQ(beep->Frames(), 11025);
  EXPECT_FALSE(beep->Rendered());  // known length, samples not made yet
  // Asking for the samples is what renders them, as the Rendered() checks on either side show.
  EXPECT_EQ(beep->Samples().size(), 11025u);
  EXPECT_TRUE(beep->Rendered());

  for (const char* path : {"sounds/raw/ramp.wav", "sounds/wrapped.json"}) {
    const AudioClip* wav = AudioClip::Load(path);
    ASSERT_NE(wav, nullptr) << path;
    EXPECT_EQ(wav, AudioClip::Load(path));
    EXPECT_EQ(wav->Channels(), 2);
    EXPECT_EQ(wav->Frequency(), 48000);
    EXPECT_FLOAT_EQ(wav->Length(), 0.05f);
    EXPECT_EQ(wav->Samples()[0], WavFile::ToInt16(0.25f));
  }
  EXPECT_TRUE(Assets::Errors().empty());
}

TEST_F(AudioClipTest, BrokenFilesAreContentErrorsNamingFileAndPath) {
  content.Write("sounds/typo.json", R"({"voices": [{"wave": "sine", "frq": 440}]})");
  content.Write("sounds/badwave.json", R"({"voices": [{"wave": "sine"}, {"wave": "kazoo"}]})");
  content.Write("sounds/badtype.json", R"({"voices": [{"freq": "high"}]})");
  content.Write("sounds/malformed.json", R"({"voices": [)");
  content.Write("sounds/badwav.json", R"({"wav": "sounds/raw/none.wav"})");
  content.Write("sounds/raw/text.wav", "not a wave file");
  const std::pair<const char*, const char*> cases[] = {
      {"sounds/missing.json", "sounds/missing.json: file not found"},
      {"sounds/typo.json", "sounds/typo.json: /voices/0: unknown key \"frq\""},
      {"sounds/badwave.json", "sounds/badwave.json: /voices/1/wave: unknown wave \"kazoo\""},
      {"sounds/badtype.json", "sounds/badtype.json: /voices/0/freq: expected a number"},
      {"sounds/malformed.json", "sounds/malformed.json: malformed JSON"},
      {"sounds/badwav.json", "sounds/badwav.json: /wav: sounds/raw/none.wav: file not found"},
      {"sounds/raw/text.wav", "sounds/raw/text.wav: not a RIFF/WAVE file"},
      {"sounds/raw/gone.wav", "sounds/raw/gone.wav: file not found"},
  };
  for (const auto& [path, expected] : cases) {
    // Clearing first makes front() the error of this path and not of the one before.
    Assets::ClearErrors();
    EXPECT_EQ(AudioClip::Load(path), nullptr) << path;
    ASSERT_FALSE(Assets::Errors().empty()) << path;
    EXPECT_NE(Assets::Errors().front().find(expected), std::string::npos) << Assets::Errors().front();
  }
  // Reported once: loading again adds nothing.
  Assets::ClearErrors();
  // This path already failed in the loop above, and the failure is remembered even though the
  // error list has been emptied since.
  EXPECT_EQ(AudioClip::Load("sounds/badwave.json"), nullptr);
  EXPECT_TRUE(Assets::Errors().empty());
}

TEST_F(AudioClipTest, ClipsMadeInCodeAndTheirEnd) {
  auto clip = SilentClip(0.5f, 8000, "made");
  EXPECT_EQ(clip->Source(), "made");
  EXPECT_FLOAT_EQ(clip->Length(), 0.5f);
  // Three samples over two channels leave half a frame. FromSamples still returns a clip, marked
  // broken, and logs the reason under its label.
  auto odd = AudioClip::FromSamples(std::vector<int16_t>(3), 2, 8000, "odd");
  EXPECT_TRUE(odd->Broken());
  EXPECT_TRUE(log.Contains("odd: samples that are not whole"));
}

}  // namespace
}  // namespace eng::test
