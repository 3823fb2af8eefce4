// The shipped sound set: every description loads, and renders to something audible that neither
// clips nor runs long. The music loops are checked for length and seamlessness.
#include "AudioTestSupport.h"

#include "engine/assets/ContentCheck.h"
#include "engine/audio/AudioMixerAsset.h"
#include "engine/core/Log.h"

namespace eng::test {
namespace {

// Runs against the repository's own content folder, not a scratch one, so a change to a shipped
// sound can fail these tests.
class ContentSounds : public ::testing::Test {
 protected:
  void SetUp() override {
    Assets::SetRoot(std::string(KF_SOURCE_DIR) + "/content");
    Assets::Clear();
    RegisterAudioTypes();
  }
  void TearDown() override { Assets::Clear(); }

  // Gives content-relative paths of the descriptions directly under sounds/; subfolders are not
  // entered. mixer.json is left out because it describes groups, not a clip. Directory order is
  // unspecified, so the list is sorted to keep failures in a stable order.
  static std::vector<std::string> SoundFiles() {
    std::vector<std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(std::string(KF_SOURCE_DIR) + "/content/sounds"))
      if (e.path().extension() == ".json" && e.path().stem() != "mixer") files.push_back("sounds/" + e.path().filename().string());
    std::sort(files.begin(), files.end());
    return files;
  }
};

TEST_F(ContentSounds, TheSetCoversWhatTheGameNeeds) {
  const std::vector<std::string> files = SoundFiles();
  // The check goes one way: files beyond these names are allowed, but removing or renaming one of
  // these fails here.
  for (const char* name : {"swing_light", "swing_medium", "swing_heavy", "hit_light", "hit_medium", "hit_heavy", "shield_block",
                           "projectile_launch", "projectile_impact", "footstep_1", "footstep_2", "footstep_3", "hero_hurt",
                           "hero_death", "enemy_hurt", "enemy_death", "coin_pickup", "chest_open", "prop_break", "trap",
                           "level_up", "skill_unlock", "skill_error", "skill_reroll", "skill_equip", "skill_unequip",
                           "skill_cannot_equip", "purchase", "ui_click", "ui_toggle", "room_lock", "room_spawn",
                           "music_normal", "music_boss"})
    EXPECT_NE(std::find(files.begin(), files.end(), std::string("sounds/") + name + ".json"), files.end()) << name;
}

TEST_F(ContentSounds, EffectsAreAudibleUnclippedAndShort) {
  for (const std::string& path : SoundFiles()) {
    // Music is stereo and at least 30 s long, so it would fail the limits below; it has its own
    // test.
    if (path.find("music_") != std::string::npos) continue;
    const AudioClip* clip = AudioClip::Load(path);
    ASSERT_NE(clip, nullptr) << path;
    EXPECT_EQ(clip->Channels(), 1) << path << ": effects are mono so that they can be placed in the world";
    EXPECT_GT(clip->Length(), 0.01f) << path;
    EXPECT_LT(clip->Length(), 3.0f) << path;
    // The clip is compiled and rendered again to get float samples, in which a peak of 1 or more
    // stays visible; 16-bit samples could not show it.
    Synthesizer::Compiled c;
    std::vector<std::string> errors;
    ASSERT_TRUE(Synthesizer::Compile(*clip, path, c, errors)) << path;
    const Measure m = Measured(Synthesizer::Render(c));
    EXPECT_LT(m.peak, 1.0f) << path;
    EXPECT_GT(m.peak, 0.1f) << path;
    // RMS runs over the whole clip, so a lone click in a long silence could pass the peak check
    // but fail here.
    EXPECT_GT(m.rms, 0.01) << path;
  }
  EXPECT_TRUE(Assets::Errors().empty());
}

TEST_F(ContentSounds, MusicLoopsLastLongEnoughAndLoop) {
  for (const char* path : {"sounds/music_normal.json", "sounds/music_boss.json"}) {
    const AudioClip* clip = AudioClip::Load(path);
    ASSERT_NE(clip, nullptr) << path;
    EXPECT_TRUE(clip->loop) << path;
    EXPECT_EQ(clip->Channels(), 2) << path;
    EXPECT_GE(clip->Length(), 30.0f) << path;
    EXPECT_LE(clip->Length(), 90.0f) << path;
  }
  const AudioClip* normal = AudioClip::Load("sounds/music_normal.json");
  const AudioClip* boss = AudioClip::Load("sounds/music_boss.json");
  EXPECT_GT(boss->tempo, normal->tempo);
}

TEST_F(ContentSounds, TheMixerDescribesTheExposedParameters) {
  const AudioMixerAsset* asset = Assets::Load<AudioMixerAsset>("sounds/mixer.json");
  ASSERT_NE(asset, nullptr);
  AudioMixer mixer;
  mixer.Configure(*asset);
  float db = 0;
  // Configure drops default parameters that the asset does not expose, so these reads succeed
  // because of mixer.json and not because of the mixer's defaults.
  EXPECT_TRUE(mixer.GetFloat("Sfx", db));
  EXPECT_TRUE(mixer.GetFloat("Music", db));
  // A negative index would mean that the group was not found.
  EXPECT_GE(mixer.FindGroup("Music"), 0);
}

TEST(ContentCheckOfSounds, ReportsBrokenSoundsWithFileAndPath) {
  ScratchContent content;
  content.Write("sounds/good.json", R"({"voices": [{"wave": "noise"}]})");
  content.Write("sounds/bad.json", R"({"voices": [{"wave": "noise", "attack": -1}]})");
  content.Write("sounds/mixer.json", R"({"type": "AudioMixer", "groups": [{"name": "Master"}]})");
  LogCapture quiet;
  // The result counts the files checked, the broken one and the mixer included; the failures are
  // in the error list.
  EXPECT_EQ(ContentCheck::Run(), 3);
  ASSERT_EQ(Assets::Errors().size(), 1u);
  EXPECT_EQ(Assets::Errors().front(), "sounds/bad.json: /voices/0/attack: must not be negative");
}

}  // namespace
}  // namespace eng::test
