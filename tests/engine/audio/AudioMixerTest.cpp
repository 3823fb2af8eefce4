/*
 * Exercises volume control: decibel conversion, group gains that multiply from the root down, and
 * named parameters that set a group's level. The last test applies a new group layout over a value
 * set earlier, so there the order of SetFloat and Configure is the point.
 */
#include "AudioTestSupport.h"

#include "engine/audio/AudioMixerAsset.h"

namespace eng::test {
namespace {

TEST(AudioMixer, DecibelConversion) {
  // 20 * log10(0.5) is -6.0206. Results are held between -80 and 20, so 1e-9 (-180 by the formula)
  // gives -80 and 100 (40 by the formula) gives 20.
  const std::pair<float, float> cases[] = {{1, 0}, {0.5f, -6.0206f}, {0.1f, -20}, {0.01f, -40}, {0.0001f, -80},
                                           {0, -80}, {-1, -80}, {1e-9f, -80}, {10, 20}, {100, 20}};
  for (const auto& [linear, db] : cases) EXPECT_NEAR(AudioMixer::LinearToDecibels(linear), db, 1e-3) << linear;
  // At -80 dB and below the result is exactly zero, not the formula's 0.0001.
  for (float db : {-80.0f, -100.0f}) EXPECT_EQ(AudioMixer::DecibelsToLinear(db), 0) << db;
  for (float linear : {1.0f, 0.5f, 0.25f, 0.01f})
    EXPECT_NEAR(AudioMixer::DecibelsToLinear(AudioMixer::LinearToDecibels(linear)), linear, 1e-5) << linear;
}

TEST(AudioMixer, ExposedParametersSetGroupVolumesDownTheTree) {
  AudioMixer mixer;
  float db = 1;
  ASSERT_TRUE(mixer.GetFloat("Sfx", db));
  EXPECT_EQ(db, 0);
  EXPECT_TRUE(mixer.SetFloat("Sfx", -6.0206f));
  EXPECT_TRUE(mixer.SetFloat("Master", -6.0206f));
  // 0.5 for Sfx times 0.5 for its parent Master.
  EXPECT_NEAR(mixer.GroupGain(mixer.FindGroup("Sfx")), 0.25f, 1e-4);
  EXPECT_NEAR(mixer.GroupGain(mixer.FindGroup("Music")), 0.5f, 1e-4);
  EXPECT_TRUE(mixer.SetFloat("Music", -200));
  ASSERT_TRUE(mixer.GetFloat("Music", db));
  EXPECT_EQ(db, AudioMixer::kSilentDb);
  EXPECT_EQ(mixer.GroupGain(mixer.FindGroup("Music")), 0);

  const uint64_t version = mixer.Version();
  EXPECT_FALSE(mixer.SetFloat("Voices", 0));
  EXPECT_FALSE(mixer.GetFloat("Voices", db));
  EXPECT_EQ(mixer.Version(), version);
}

TEST(AudioMixer, ConfigureFromAnAssetKeepsValuesAlreadySet) {
  AudioMixerAsset asset;
  asset.groups = {{"Master", "", 0}, {"Sfx", "Master", -3}, {"Voice", "Sfx", -6}, {"Music", "Master", -10}};
  asset.parameters = {{"Sfx", "Sfx"}, {"Music", "Music"}, {"VoiceLevel", "Voice"}};
  AudioMixer mixer;
  mixer.SetFloat("Music", -20);  // saved setting applied before the mixer asset loaded
  mixer.Configure(asset);
  float db = 0;
  ASSERT_TRUE(mixer.GetFloat("Music", db));
  EXPECT_EQ(db, -20);
  ASSERT_TRUE(mixer.GetFloat("Sfx", db));
  EXPECT_EQ(db, -3);
  // The asset exposes no Master parameter, so the default one is gone after Configure, although
  // the group remains.
  EXPECT_FALSE(mixer.GetFloat("Master", db));
  // Decibels add where gains multiply: -6 for Voice, -3 for Sfx and 0 for Master make -9.
  EXPECT_NEAR(mixer.GroupGain(mixer.FindGroup("Voice")), AudioMixer::DecibelsToLinear(-9), 1e-5);
}

}  // namespace
}  // namespace eng::test
