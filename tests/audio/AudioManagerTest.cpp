/*
 * Plays clips through a live AudioManager on a null backend and checks which source and clip each
 * call ends up using. The fixture builds the manager with its four sources, and tests read results
 * from the channels' Available and Busy lists, the music source, the mixer, or the backend's play
 * count and most recent start. ClickSounds and the GameManager test reuse that scene for button
 * and toggle sounds and for the choice of music. The audio instance is shared by the whole
 * process, so the fixture resets it before and after each test.
 */
#include "audio/AudioManager.h"
#include "audio/records/AudioData.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/storage/DataDirectory.h"
#include "support/EngineFixture.h"

#include <filesystem>

namespace {

// Mono samples at 44100 Hz, all of the value 1000, so 0.2 s gives 8820 of them. The content does
// not matter here, since tests tell clips apart by pointer.
std::unique_ptr<eng::AudioClip> Tone(const char* name, float seconds) {
  return eng::AudioClip::FromSamples(std::vector<int16_t>(static_cast<size_t>(44100 * seconds), 1000), 1, 44100, name);
}

class AudioManagerTest : public eng::test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    eng::Audio::Instance().Reset();
    engine().AddSystem(&audio);
    // The process id in the path keeps test processes that run at the same time out of each
    // other's data.
    eng::DataDirectory::SetCurrent(std::filesystem::temp_directory_path() / ("kf-audio-" + std::to_string(::getpid())));
    eng::SceneObject& root = scene().CreateObject("Audio", nullptr, false);
    for (const char* name : {"Global", "Voice", "Music", "Background"})
      scene().CreateObject(name, &root.GetTransform(), false).AddComponent<eng::AudioSource>();
    manager = &root.AddComponent<AudioManager>();
    auto source = [&](const char* name) { return root.GetTransform().Find(name)->Owner().GetComponent<eng::AudioSource>(); };
    manager->_globalChannelBase = source("Global");
    manager->_voiceChannelBase = source("Voice");
    manager->_musicChannel = source("Music");
    manager->_backgroundChannelBase = source("Background");
    // This comes last because the objects were created not yet live, which leaves time to assign
    // the manager's four sources first.
    scene().MakeLive(root);
  }
  void TearDown() override {
    EngineTest::TearDown();
    eng::Audio::Instance().Reset();
  }
  eng::NullAudioBackend& null() { return *eng::Audio::Instance().NullBackend(); }

  eng::AudioSystem audio{true};
  AudioManager* manager = nullptr;
  // Tests hand out raw pointers to these clips, so the fixture owns them until after TearDown. The
  // short one can end within a test's frames, while the long one is for sounds that must still be
  // playing.
  std::unique_ptr<eng::AudioClip> shortClip = Tone("blip", 0.2f), longClip = Tone("drone", 5.f);
};

// No frame runs between the plays, so no source is reclaimed and the sixth call finds all five
// busy.
TEST_F(AudioManagerTest, SixthEffectInOneFrameTakesOverTheFirstSource) {
  AudioManager::AudioChannel& global = manager->GlobalChannel();
  std::vector<int> used;
  for (int i = 0; i < 6; ++i) {
    manager->Play(longClip.get(), {0, 0, 0}, AudioManager::channel::Global, 1, 1);
    // The source just started is at the back of Busy, so this records the index each call picked.
    used.push_back(global.Busy().back());
  }
  EXPECT_EQ(used, (std::vector<int>{0, 1, 2, 3, 4, 0}));
  // Busy is ordered oldest start first: reusing source 0 moves it from the front of {0, 1, 2, 3,
  // 4} to the back.
  EXPECT_EQ(global.Busy(), (std::vector<int>{1, 2, 3, 4, 0}));
  // Voices have their own three sources.
  manager->Play(shortClip.get(), {0, 0, 0}, AudioManager::channel::Voice, 1, 1);
  EXPECT_EQ(manager->VoiceChannel().Busy(), (std::vector<int>{0}));
}

TEST_F(AudioManagerTest, StoppedSourcesReturnToTheAvailableListOnTheNextSort) {
  manager->Play(shortClip.get(), {0, 0, 0}, AudioManager::channel::Background, 1, 1);  // goes to global
  EXPECT_EQ(manager->GlobalChannel().Available().size(), 4u);
  Frames(40);  // the clip ends, and the twice-a-second sort reclaims its source
  EXPECT_EQ(manager->GlobalChannel().Available().size(), 5u);
  EXPECT_TRUE(manager->GlobalChannel().Busy().empty());
}

// The backend's play count shows a restart that the source's clip alone would not reveal.
TEST_F(AudioManagerTest, MusicIsNotRestartedByTheSameClip) {
  manager->PlayMusic(longClip.get());
  const int64_t starts = null().PlayCount();
  manager->PlayMusic(longClip.get());
  EXPECT_EQ(null().PlayCount(), starts);
  manager->PlayMusic(shortClip.get());
  EXPECT_EQ(null().PlayCount(), starts + 1);
  EXPECT_EQ(manager->MusicSource()->Clip(), shortClip.get());
  EXPECT_TRUE(manager->MusicSource()->Loop());
}

// The level is 20 * log10(volume), so 0.5 gives -6.0206 dB. Zero and negative volumes have no
// logarithm and land on the floor of -80 dB.
TEST_F(AudioManagerTest, MixerVolumesInDecibels) {
  struct Case { float volume, db; } cases[] = {{1, 0}, {0.5f, -6.0206f}, {0, -80}, {-1, -80}};
  for (const auto& c : cases) {
    manager->SetMixerVolume("Sfx", c.volume);
    // Starts at a value no case expects, so a stale result cannot pass for a real one.
    float db = 99;
    ASSERT_TRUE(eng::Audio::Instance().Mixer().GetFloat("Sfx", db));
    EXPECT_NEAR(db, c.db, 1e-3f) << c.volume;
  }
}

TEST_F(AudioManagerTest, TheTwoNearestAmbientSoundsPlayNearestFirst) {
  eng::Transform* at[3];
  const float distances[3] = {3, 1, 2};  // squared: 9, 1, 4
  for (int i = 0; i < 3; ++i) {
    at[i] = &scene().CreateObject("ambient").GetTransform();
    at[i]->SetPosition({distances[i], 0, 0});
    manager->AddBackgroundAudio(at[i], longClip.get(), 1, 1);
  }
  manager->AddBackgroundAudio(at[0], shortClip.get(), 1, 1);  // a second registration is ignored
  // Held by reference: the checks after the removal read the same list, updated without a frame in
  // between.
  const auto& closest = manager->ClosestBackgrounds();
  ASSERT_EQ(closest.size(), 2u);
  EXPECT_EQ(closest[0]->Object(), at[1]);
  EXPECT_EQ(closest[1]->Object(), at[2]);
  EXPECT_FLOAT_EQ(closest[1]->Distance(), 4);
  EXPECT_TRUE(manager->BackgroundChannel().Source(0).IsPlaying());
  // With the nearest gone, the sound at squared distance 4 moves to the front and the one at 9,
  // left out until now, fills the second place.
  manager->RemoveBackgroundAudio(at[1]);
  EXPECT_EQ(closest[0]->Object(), at[2]);
  EXPECT_EQ(closest[1]->Object(), at[0]);
  // The clip of the first registration is still there, which shows that the later call with
  // shortClip changed nothing.
  EXPECT_EQ(closest[1]->Clip(), longClip.get());
}

TEST_F(AudioManagerTest, EntriesFollowTheirAssetChainAndPlayNothingWithoutAClip) {
  AudioDataAsset silent;  // a chain ending in a record without a clip
  AudioData entry;
  // The entry has a playable clip of its own, so the silence below proves that a linked asset
  // takes precedence even when it has no clip.
  entry._clip = eng::AssetRef<eng::AudioClip>(shortClip.get());
  entry._asset = eng::AssetRef<AudioDataAsset>(&silent);
  const int64_t starts = null().PlayCount();
  entry.Play();
  EXPECT_EQ(null().PlayCount(), starts);
  // The record is changed after it was linked, and the entry sees the new clip and channel because
  // it looks through the chain on each use.
  silent._audioData._clip = eng::AssetRef<eng::AudioClip>(longClip.get());
  silent._audioData._volume = 0.25f;
  silent._audioData._channel = AudioChannelKind::Voice;
  EXPECT_EQ(entry.Clip(), longClip.get());
  entry.Play({1, 2, 3});
  EXPECT_EQ(null().PlayCount(), starts + 1);
  EXPECT_EQ(null().Recent()->clip, longClip.get());
  EXPECT_EQ(manager->VoiceChannel().Busy().size(), 1u);
}

TEST_F(AudioManagerTest, ASecondManagerRemovesItself) {
  eng::SceneObject& other = scene().CreateObject("Audio 2");
  other.AddComponent<AudioManager>();
  // The duplicate's whole object is gone after one frame, not just its component, and Instance()
  // still gives the first manager.
  Frames(1);
  EXPECT_EQ(AudioManager::Instance(), manager);
  EXPECT_EQ(scene().Find("Audio 2"), nullptr);
}

}  // namespace

#include "audio/ButtonSound.h"
#include "audio/ToggleSound.h"

namespace {

class ClickSounds : public AudioManagerTest {
 protected:
  // Which of the given clips the last start on the effect channel played (none: nullptr).
  const eng::AudioClip* LastStart(int64_t startsBefore) {
    // Recent() keeps reporting an older start when nothing new has played, so the count has to
    // have risen before it is believed.
    return null().PlayCount() > startsBefore ? null().Recent()->clip : nullptr;
  }
  std::unique_ptr<eng::AudioClip> submit = Tone("submit", 0.1f), disabled = Tone("disabled", 0.1f),
                                  reselect = Tone("reselect", 0.1f);
  eng::PointerEventData click{};
};

// A locked button still answers a click with its disabled sound, but OnClick does not fire, so the
// count stays at 1.
TEST_F(ClickSounds, ButtonPlaysSubmitOrDisabled) {
  auto& button = scene().CreateObject("button").AddComponent<ButtonSound>();
  button._submitSound._clip = eng::AssetRef<eng::AudioClip>(submit.get());
  button._disabledSound._clip = eng::AssetRef<eng::AudioClip>(disabled.get());
  int clicks = 0;
  button.OnClick.Subscribe([&] { ++clicks; });
  int64_t before = null().PlayCount();
  button.OnPointerClick(click);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(LastStart(before), submit.get());
  button.SetInteractable(false);
  // Taken again before each click, so that only a start caused by that click counts.
  before = null().PlayCount();
  button.OnPointerClick(click);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(LastStart(before), disabled.get());
}

TEST_F(ClickSounds, ToggleSoundsOnSwitchingOnOnlyAndDisabledWhenLocked) {
  auto& toggle = scene().CreateObject("toggle").AddComponent<ToggleSound>();
  toggle._selectSound._clip = eng::AssetRef<eng::AudioClip>(submit.get());
  // Given a clip so that the silent switch-off below cannot be explained by a missing sound.
  toggle._reselectSound._clip = eng::AssetRef<eng::AudioClip>(reselect.get());
  toggle._disabledSound._clip = eng::AssetRef<eng::AudioClip>(disabled.get());
  int64_t before = null().PlayCount();
  toggle.OnPointerClick(click);  // off -> on
  EXPECT_TRUE(toggle.IsOn());
  EXPECT_EQ(LastStart(before), submit.get());
  before = null().PlayCount();
  toggle.OnPointerClick(click);  // on -> off: silent
  EXPECT_FALSE(toggle.IsOn());
  EXPECT_EQ(LastStart(before), nullptr);
  toggle.SetInteractable(false);
  before = null().PlayCount();
  toggle.OnPointerClick(click);
  EXPECT_FALSE(toggle.IsOn());
  EXPECT_EQ(LastStart(before), disabled.get());
}

}  // namespace

#include "core/GameManager.h"
#include "engine/core/Log.h"

namespace {

TEST_F(AudioManagerTest, TheGameManagerSwitchesMusicByRoomType) {
  eng::LogCapture log;
  GameSetup setup;
  setup._audioSettings._normalMusic = eng::AssetRef<eng::AudioClip>(longClip.get());
  setup._audioSettings._bossMusic = eng::AssetRef<eng::AudioClip>(shortClip.get());
  eng::SceneObject& holder = scene().CreateObject("GameManager", nullptr, false);
  GameManager& gm = holder.AddComponent<GameManager>();
  // Assigned before MakeLive, so the manager has its music settings from the moment it goes live.
  gm._setup = eng::AssetRef<GameSetup>(&setup);
  scene().MakeLive(holder);
  gm.DungeonStarted();
  EXPECT_EQ(manager->MusicSource()->Clip(), longClip.get());
  gm.OnEnterRoom("Sealed Descent", LevelGeneration::RoomType::endroom);  // an end room plays the boss music
  EXPECT_EQ(manager->MusicSource()->Clip(), shortClip.get());
  EXPECT_TRUE(log.Contains("Enter room: Sealed Descent"));
  // Going back to normal music matters for the next check: end and boss rooms share a clip, so
  // without this step the boss room would pass without switching anything.
  gm.OnEnterRoom("Hall", LevelGeneration::RoomType::normal);
  EXPECT_EQ(manager->MusicSource()->Clip(), longClip.get());
  gm.OnEnterRoom("Throne", LevelGeneration::RoomType::boss);
  EXPECT_EQ(manager->MusicSource()->Clip(), shortClip.get());
  gm.OnLevelGenerated();
  EXPECT_EQ(manager->MusicSource()->Clip(), longClip.get());
}

}  // namespace
