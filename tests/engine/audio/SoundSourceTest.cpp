/*
 * Drives sources, the mixer, the listener and the audio components against a null backend that
 * records what started and moves voices on without making sound. Later changes to mixer levels or
 * object positions reach running voices with the next frame, which is why tests step Frames()
 * before reading them. A PlayRecord holds the parameters from the start of a play, while
 * GetVoice() and Output() show the current state. Backend and mixer are shared through
 * Audio::Instance(), so the fixture resets them before and after a test.
 */
#include "AudioTestSupport.h"

#include "../../support/EngineFixture.h"
#include "engine/assets/Template.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/SoundSource.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

namespace eng::test {
namespace {

// Frames are 1/60 s; the null backend advances by them.
class SoundTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Audio::Instance().Reset();
    engine().AddSystem(&system);
  }
  // Audio is reset while the scene, the system and the clips still exist; the fixture's members
  // are destroyed after this call.
  void TearDown() override {
    Audio::Instance().Reset();
    EngineTest::TearDown();
  }
  AudioSystem system{true};
  std::unique_ptr<AudioClip> clip = SilentClip(0.5f, 1000, "half");
  std::unique_ptr<AudioClip> other = SilentClip(2, 1000, "two");
};

TEST_F(SoundTest, NullBackendRecordsWhatStarted) {
  SoundSource s;
  s.SetClip(clip.get());
  s.SetVolume(0.7f);
  s.SetPitch(1.25f);
  s.SetLoop(true);
  s.SetSpatialBlend(1);
  s.SetPosition({1, 2, 3});
  s.Play();
  const NullAudioBackend::PlayRecord* r = NullBackend().Recent();
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->clip, clip.get());
  EXPECT_FLOAT_EQ(r->params.volume, 0.7f);
  EXPECT_FLOAT_EQ(r->params.pitch, 1.25f);
  EXPECT_TRUE(r->params.loop);
  EXPECT_TRUE(r->params.positional);
  EXPECT_EQ(r->params.position, Vec3(1, 2, 3));
  EXPECT_EQ(NullBackend().PlayCount(), 1);
  EXPECT_TRUE(s.IsPlaying());
}

TEST_F(SoundTest, OneShotsEndAtTheClipEndLoopsWrap) {
  SoundSource once, looping, fast;
  for (SoundSource* s : {&once, &looping, &fast}) s->SetClip(clip.get());
  looping.SetLoop(true);
  fast.SetPitch(2);  // ends after a quarter second
  for (SoundSource* s : {&once, &looping, &fast}) s->Play();
  // At pitch 2 the fast source is now 0.4 s into the 0.5 s clip; at 0.3 s it would stand at 0.6,
  // so it has ended.
  Frames(12);  // 0.2 s
  EXPECT_NEAR(once.Time(), 0.2f, 1e-4);
  EXPECT_TRUE(fast.IsPlaying());
  Frames(6);  // 0.3 s
  EXPECT_FALSE(fast.IsPlaying());
  EXPECT_TRUE(once.IsPlaying());
  Frames(15);  // 0.55 s
  EXPECT_FALSE(once.IsPlaying());
  EXPECT_EQ(once.Time(), 0);
  EXPECT_TRUE(looping.IsPlaying());
  // 0.55 s less one pass of 0.5 s leaves 0.05 s.
  EXPECT_NEAR(looping.Time(), 0.05f, 1e-3);
}

TEST_F(SoundTest, SoundKeepsPlayingWhenTimeIsFrozen) {
  SoundSource s;
  s.SetClip(clip.get());
  s.Play();
  // Sound advances by unscaled time, so 6 frames of 1/60 s still give 0.1 s. The scale is global
  // and has to be set back at the end.
  Time::SetTimeScale(0);
  Frames(6);
  EXPECT_NEAR(s.Time(), 0.1f, 1e-4);
  Time::SetTimeScale(1);
}

TEST_F(SoundTest, PlayRestartsStopStopsNewClipStops) {
  SoundSource s;
  s.Play();  // no clip: nothing
  EXPECT_EQ(NullBackend().PlayCount(), 0);
  s.SetClip(other.get());
  s.Play();
  // Half a second into a two-second clip, so a time of 0 below means a restart and not the end of
  // the clip.
  Frames(30);
  s.Play();
  EXPECT_EQ(s.Time(), 0);
  EXPECT_EQ(NullBackend().PlayCount(), 2);
  s.Stop();
  EXPECT_FALSE(s.IsPlaying());
  s.Play();
  s.SetClip(clip.get());
  EXPECT_FALSE(s.IsPlaying());
  LogCapture quiet;
  auto broken = AudioClip::FromSamples({1, 2, 3}, 2, 1000, "broken");
  s.SetClip(broken.get());
  s.Play();
  // Two plays before Stop() and one after make 3. The broken clip, like the missing one, starts
  // nothing.
  EXPECT_EQ(NullBackend().PlayCount(), 3);
}

TEST_F(SoundTest, MixerGroupsAndListenerVolumeReachTheDevice) {
  SoundSource sfx, music, plain;
  sfx.SetOutput("Sfx");
  music.SetOutput("Music");
  for (SoundSource* s : {&sfx, &music, &plain}) {
    s->SetClip(other.get());
    s->SetVolume(0.8f);
    s->Play();
  }
  EXPECT_FLOAT_EQ(NullBackend().Recent()->params.gain, 0.8f);
  AudioMixer& mixer = Audio::Instance().Mixer();
  mixer.SetFloat("Sfx", AudioMixer::LinearToDecibels(0.5f));
  mixer.SetFloat("Music", -80);
  Audio::Instance().SetListenerVolume(0.5f);
  // Voices that already play take up the new group levels in this update.
  Frames(1);
  // Voices are numbered from 0 in the order of Play() after the reset.
  const int voices[] = {0, 1, 2};
  EXPECT_NEAR(NullBackend().Output(voices[0]), 0.8f * 0.5f * 0.5f, 1e-5);
  EXPECT_EQ(NullBackend().Output(voices[1]), 0);
  EXPECT_NEAR(NullBackend().Output(voices[2]), 0.8f * 0.5f, 1e-5);
  EXPECT_FLOAT_EQ(NullBackend().ListenerVolume(), 0.5f);
  // A play after the change starts at the new level.
  sfx.Play();
  // 0.8 * 0.5 for the group. The listener volume is not part of this gain; the backend holds it
  // separately.
  EXPECT_NEAR(NullBackend().Recent()->params.gain, 0.4f, 1e-5);
}

TEST_F(SoundTest, UnknownGroupPlaysThroughTheRootWithOneWarning) {
  LogCapture log;
  SoundSource s;
  s.SetOutput("Ambience");
  s.SetClip(clip.get());
  s.Play();
  s.Play();
  EXPECT_EQ(log.CountAt(LogLevel::Warning), 1);
  EXPECT_FLOAT_EQ(NullBackend().Recent()->params.gain, 1);
}

TEST_F(SoundTest, AudioSourceFollowsItsObjectAndStopsWhenDisabled) {
  SceneObject& o = scene().CreateObject("Torch");
  AudioSource& a = o.AddComponent<AudioSource>();
  a.SetClip(other.get());
  a.SetSpatialBlend(1);
  a.SetLoop(true);
  a.SetOutput("Sfx");
  a.Play();
  o.GetTransform().SetPosition({4, 0, -2});
  // Play() came before the move, so the voice gets the new position from this frame.
  Frames(1);
  const NullAudioBackend::Voice* v = NullBackend().GetVoice(NullBackend().Recent()->voice);
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->params.position, Vec3(4, 0, -2));
  o.SetActive(false);
  EXPECT_FALSE(a.IsPlaying());
}

TEST_F(SoundTest, PlayOnAwakeStartsOnEnable) {
  SceneObject& o = scene().CreateObject("Fountain");
  // The object stays inactive during setup, so that the flag and the clip are in place by the time
  // the component is enabled.
  o.SetActive(false);
  AudioSource& a = o.AddComponent<AudioSource>();
  a._playOnAwake = true;
  a._clip = AssetRef<AudioClip>(other.get());
  o.SetActive(true);
  EXPECT_TRUE(a.IsPlaying());
  EXPECT_EQ(NullBackend().Recent()->clip, other.get());
}

TEST_F(SoundTest, AuthoredSourcesLoadTheirClipAndPlayOnAwake) {
  ScratchContent content;
  content.Write("sounds/hum.json", R"({"voices": [{"wave": "triangle", "freq": 110, "duration": 1, "sustain": 1}]})");
  content.Write("templates/brazier.json", R"({"name": "Brazier", "components": [{"type": "AudioSource",
      "_clip": "sounds/hum.json", "_loop": true, "_playOnAwake": true, "_volume": 0.6, "_spatialBlend": 1,
      "_output": "Sfx"}]})");
  // Set before Instantiate, which starts the sound at once: 0.6 * 0.5 gives the gain of 0.3 below.
  Audio::Instance().Mixer().SetFloat("Sfx", -6.0206f);
  const Template* t = Assets::LoadTemplate("templates/brazier.json");
  ASSERT_NE(t, nullptr);
  SceneObject& o = Instantiate(*t, Vec3(2, 0, 5), Quat(1, 0, 0, 0));
  ASSERT_TRUE(Assets::Errors().empty()) << Assets::Errors().front();
  const NullAudioBackend::PlayRecord* r = NullBackend().Recent();
  ASSERT_NE(r, nullptr);
  // The same pointer, because the template's clip path goes through the per-path cache.
  EXPECT_EQ(r->clip, AudioClip::Load("sounds/hum.json"));
  EXPECT_TRUE(r->params.loop);
  EXPECT_TRUE(r->params.positional);
  EXPECT_EQ(r->params.position, Vec3(2, 0, 5));
  EXPECT_NEAR(r->params.gain, 0.3f, 1e-4);
  Destroy(o);
  Frames(1);
  EXPECT_FALSE(NullBackend().IsPlaying(r->voice));
}

TEST_F(SoundTest, ListenerFollowsTheEnabledAudioListener) {
  SceneObject& camera = scene().CreateObject("Camera");
  camera.AddComponent<AudioListener>();
  camera.GetTransform().SetPosition({0, 10, -5});
  Frames(1);
  EXPECT_EQ(Audio::Instance().ListenerPosition(), Vec3(0, 10, -5));
  EXPECT_EQ(NullBackend().ListenerPosition(), Vec3(0, 10, -5));
  camera.SetActive(false);
  // Without an enabled listener the position falls back to the origin at once, with no frame in
  // between.
  EXPECT_EQ(Audio::Instance().ListenerPosition(), Vec3(0));
}

TEST_F(SoundTest, ADestroyedClipStopsItsSources) {
  SoundSource s;
  s.SetClip(other.get());
  s.Play();
  other.reset();
  EXPECT_EQ(s.Clip(), nullptr);
  EXPECT_FALSE(s.IsPlaying());
  // One more update checks that nothing still reaches for the freed clip.
  Frames(1);
}

TEST(AudioSystem, WithoutADeviceTheGameRunsOnTheNullBackendWithAWarning) {
  // These machines have no sound card; where one exists the device opens instead.
  LogCapture log;
  AudioSystem audio(false);
  if (audio.HasDevice()) GTEST_SKIP() << "a sound device opened";
  EXPECT_NE(Audio::Instance().NullBackend(), nullptr);
  AudioSystem again(false);
  // A second system without a device adds no second warning.
  EXPECT_EQ(log.CountAt(LogLevel::Warning), 1);
  EXPECT_TRUE(log.Contains("Audio: no output device opened; the game runs without sound"));
}

}  // namespace
}  // namespace eng::test
