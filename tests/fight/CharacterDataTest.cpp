/*
 * Checks the lookups and random shouts that a character's shared data offers. The first tests need
 * no engine: they compare the animation chosen for a hit and the attack number of a move. The
 * shout tests set up an audio manager over the null backend and count the plays that arrive there,
 * so a shout is followed all the way from the data to the backend.
 */
#include "FightTestSupport.h"

#include "audio/AudioManager.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioBackend.h"
#include "fight/CharacterData.h"

#include <memory>
#include <set>
#include <vector>

namespace Bravik::FightSystem::test {
namespace {

TEST(CharacterData, DamageAnimationFollowsTheHitType) {
  CharacterData data;
  data._hurtAnimation._speed = 1;
  data._knockbackAnimation._speed = 2;
  data._knockupAnimation._speed = 3;
  EXPECT_EQ(&data.GetDamageAnimation(hitType::Hit), &data._hurtAnimation);
  EXPECT_EQ(&data.GetDamageAnimation(hitType::Knockback), &data._knockbackAnimation);
  EXPECT_EQ(&data.GetDamageAnimation(hitType::Knockup), &data._knockupAnimation);
  // A value without an animation of its own falls back to the hurt animation, so the caller still
  // gets a usable reference.
  EXPECT_EQ(&data.GetDamageAnimation(static_cast<hitType>(9)), &data._hurtAnimation);
}

TEST(CharacterData, AttackInputOfEachDefaultMove) {
  Move moves[5], other;
  CharacterData data;
  eng::AssetRef<Move>* slots[] = {&data._attack1, &data._attack2, &data._attack3, &data._attack4, &data._attack5};
  for (int i = 0; i < 5; ++i) *slots[i] = eng::AssetRef<Move>(&moves[i]);
  // Attack inputs count from 1, which leaves 0 free to mean that the move is in none of the slots.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(data.GetAttackInput(&moves[i]), i + 1);
  EXPECT_EQ(data.GetAttackInput(&other), 0);
  EXPECT_EQ(data.GetAttackInput(nullptr), 0);
  data._attack3 = eng::AssetRef<Move>(&moves[0]);  // the first slot holding a move wins
  EXPECT_EQ(data.GetAttackInput(&moves[0]), 1);
}

// 4410 mono samples at 44100 Hz make a clip of 0.1 seconds. The caller owns it and must keep it
// while audio data refers to it.
std::unique_ptr<eng::AudioClip> Tone(const char* name) {
  return eng::AudioClip::FromSamples(std::vector<int16_t>(4410, 1000), 1, 44100, name);
}

class ShoutTest : public FightTest {
 protected:
  void SetUp() override {
    FightTest::SetUp();
    // Audio is one shared instance, so it is reset before the system is added and again after
    // teardown; otherwise plays could carry over between tests.
    eng::Audio::Instance().Reset();
    engine().AddSystem(&audio);
    // The objects are built without going live, so the manager starts only at MakeLive, once its
    // four channel sources are set.
    eng::SceneObject& root = scene().CreateObject("Audio", nullptr, false);
    for (const char* name : {"Global", "Voice", "Music", "Background"})
      scene().CreateObject(name, &root.GetTransform(), false).AddComponent<eng::AudioSource>();
    manager = &root.AddComponent<AudioManager>();
    auto source = [&](const char* name) { return root.GetTransform().Find(name)->Owner().GetComponent<eng::AudioSource>(); };
    manager->_globalChannelBase = source("Global");
    manager->_voiceChannelBase = source("Voice");
    manager->_musicChannel = source("Music");
    manager->_backgroundChannelBase = source("Background");
    scene().MakeLive(root);
    for (auto* clip : {a.get(), b.get()}) {
      AudioData line;
      line._clip = eng::AssetRef<eng::AudioClip>(clip);
      line._channel = AudioChannelKind::Voice;
      lines.push_back(line);
    }
  }
  void TearDown() override {
    FightTest::TearDown();
    eng::Audio::Instance().Reset();
  }
  int64_t Plays() { return eng::Audio::Instance().NullBackend()->PlayCount(); }
  // The backend's count runs on through the whole test, so the result is the difference across
  // these calls.
  int64_t Shouts(const CharacterData::Shouting& shout, int times) {
    const int64_t before = Plays();
    for (int i = 0; i < times; ++i) shout.Shout({1, 0, 2});
    return Plays() - before;
  }

  eng::AudioSystem audio{true};
  AudioManager* manager = nullptr;
  std::unique_ptr<eng::AudioClip> a = Tone("grunt"), b = Tone("roar");
  std::vector<AudioData> lines;
};

TEST_F(ShoutTest, ChanceOneAlwaysPlaysZeroNeverAndNoLinesNever) {
  CharacterData::Shouting shout;
  EXPECT_EQ(shout._chances, 0.25f);
  shout._audios = lines;
  shout._chances = 1;
  EXPECT_EQ(Shouts(shout, 20), 20);
  shout._chances = 0;
  EXPECT_EQ(Shouts(shout, 20), 0);
  shout._chances = 1;
  shout._audios.clear();
  EXPECT_EQ(Shouts(shout, 20), 0);
}

TEST_F(ShoutTest, EveryLineGetsItsTurnAndAQuarterChanceShoutsSometimes) {
  CharacterData::Shouting shout;
  shout._audios = lines;
  shout._chances = 1;
  std::set<const eng::AudioClip*> heard;
  for (int i = 0; i < 30; ++i) {
    shout.Shout({0, 0, 0});
    // The last busy voice source is taken to be the one just started, so its clip is the line that
    // was shouted.
    heard.insert(manager->VoiceChannel().Source(manager->VoiceChannel().Busy().back()).Clip());
  }
  // With an even pick, 30 shouts miss one of the two lines about twice in a billion runs.
  EXPECT_EQ(heard, (std::set<const eng::AudioClip*>{a.get(), b.get()}));

  shout._chances = 0.25f;
  const int64_t played = Shouts(shout, 400);
  // 400 tries at 0.25 give 100 on average with a standard deviation of about 8.7, so both limits
  // lie more than four deviations away and chance failures are very rare.
  EXPECT_GT(played, 60);
  EXPECT_LT(played, 150);
}

}  // namespace
}  // namespace Bravik::FightSystem::test
