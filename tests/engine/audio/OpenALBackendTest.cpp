#include "AudioTestSupport.h"

#include "engine/audio/OpenALBackend.h"
#include "engine/audio/SoundSource.h"

namespace eng::test {
namespace {

// The real OpenAL mixer on a loopback device, which renders on request: no sound card needed.
class OpenALTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    auto backend = OpenALBackend::OpenLoopback(44100, why);
    if (!backend) GTEST_SKIP() << why;
    device = backend.get();
    Audio::Instance().Reset();
    Audio::Instance().SetBackend(std::move(backend));
    ClipDescription d;
    SynthVoice v;
    v.freq = 440;
    v.duration = 2;
    v.sustain = 1;
    d.voices = {v};
    tone = AudioClip::FromDescription(d, "tone");
  }
  void TearDown() override { Audio::Instance().Reset(); }

  // Left and right RMS over the next 0.1 s.
  std::pair<double, double> Listen() {
    std::vector<float> out(2 * 4410);
    EXPECT_TRUE(device->RenderLoopback(out.data(), 4410));
    double l = 0, r = 0;
    for (size_t i = 0; i < out.size(); i += 2) l += out[i] * out[i], r += out[i + 1] * out[i + 1];
    return {std::sqrt(l / 4410), std::sqrt(r / 4410)};
  }

  OpenALBackend* device = nullptr;
  std::unique_ptr<AudioClip> tone;
};

TEST_F(OpenALTest, PlaysStopsAndFollowsTheMixer) {
  SoundSource s;
  s.SetClip(tone.get());
  s.SetOutput("Sfx");
  s.Play();
  EXPECT_TRUE(tone->Rendered());
  const auto [left, right] = Listen();
  EXPECT_GT(left, 0.05);
  EXPECT_NEAR(left, right, 1e-3);  // not positional: centred
  EXPECT_TRUE(s.IsPlaying());
  EXPECT_GT(s.Time(), 0.05f);

  Audio::Instance().Mixer().SetFloat("Sfx", -80);
  Audio::Instance().Update(0.1f);
  Listen();  // the gain change may ramp over a few samples
  EXPECT_LT(Listen().first, 1e-4);

  Audio::Instance().Mixer().SetFloat("Sfx", 0);
  Audio::Instance().SetListenerVolume(0.5f);
  Audio::Instance().Update(0.1f);
  Listen();
  EXPECT_NEAR(Listen().first, left * 0.5, left * 0.05);

  s.Stop();
  EXPECT_FALSE(s.IsPlaying());
  Listen();
  EXPECT_LT(Listen().first, 1e-4);
}

TEST_F(OpenALTest, PositionalSoundsSitOnTheirSide) {
  SoundSource s;
  s.SetClip(tone.get());
  s.SetSpatialBlend(1);
  s.SetPosition({3, 0, 0});  // to the right of a listener at the origin looking along +z
  s.Play();
  const auto [left, right] = Listen();
  EXPECT_GT(right, 2 * left);
}

TEST_F(OpenALTest, OneShotsEndOnTheirOwn) {
  auto blip = AudioClip::FromSamples(std::vector<int16_t>(441, 8000), 1, 44100, "blip");
  SoundSource s;
  s.SetClip(blip.get());
  s.Play();
  Listen();
  EXPECT_FALSE(s.IsPlaying());
}

}  // namespace
}  // namespace eng::test
