#include "core/GameManager.h"
#include "core/Seams.h"

#include "engine/assets/Asset.h"
#include "engine/assets/Template.h"
#include "engine/storage/DataDirectory.h"
#include "engine/storage/KeyValueStore.h"
#include "support/EngineFixture.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Logs each callback under its own name. The log pointer has to be set before the first callback,
// which Make takes care of; onUpdate is optional and lets a test change the list in the middle of
// a pass.
struct Recorder final : IUpdateable {
  std::vector<std::string>* log = nullptr;
  std::string name;
  std::function<void()> onUpdate;
  void AddUpdateable() override { GameManager::Instance()->AddUpdateable(this); }
  void RemoveUpdateable() override { GameManager::Instance()->RemoveUpdateable(this); }
  void ManagedUpdate() override {
    log->push_back(name);
    if (onUpdate) onUpdate();
  }
  void ManagedFixedUpdate() override { log->push_back(name + ".fixed"); }
  void ManagedLateUpdate() override { log->push_back(name + ".late"); }
};

class GameManagerTest : public eng::test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    _dir = std::filesystem::temp_directory_path() / ("kf-gm-" + std::to_string(::getpid()));
    eng::DataDirectory::SetCurrent(_dir);
    // The manager answers through Instance() from here on, but its Start waits for the first
    // frame, so a test that runs no frames sees it before Start.
    _gm = &scene().CreateObject("GameManager").AddComponent<GameManager>();
  }
  void TearDown() override {
    // The engine is shut down first, while its data directory still exists.
    EngineTest::TearDown();
    std::filesystem::remove_all(_dir);
  }
  Recorder& Make(const std::string& name) {
    // Held by pointer, so the references handed out and the addresses registered with the manager
    // stay valid as the vector grows.
    auto& r = _recorders.emplace_back(std::make_unique<Recorder>());
    r->log = &_log;
    r->name = name;
    return *r;
  }

  GameManager* _gm = nullptr;
  std::vector<std::string> _log;
  std::vector<std::unique_ptr<Recorder>> _recorders;
  std::filesystem::path _dir;
};

TEST_F(GameManagerTest, RegisteringTwiceLeavesOneEntry) {
  Recorder& a = Make("a");
  a.AddUpdateable();
  a.AddUpdateable();
  EXPECT_EQ(_gm->UpdateableCount(), 1u);
  _gm->ManagedUpdate();
  EXPECT_EQ(_log, (std::vector<std::string>{"a"}));
}

TEST_F(GameManagerTest, RemovingItselfDuringThePassSkipsTheNextElementForThatPass) {
  Recorder &a = Make("a"), &b = Make("b"), &c = Make("c");
  a.AddUpdateable();
  b.AddUpdateable();
  c.AddUpdateable();
  // The pass goes by index: b leaves slot 1, c moves from slot 2 to slot 1, and the pass goes on
  // at slot 2, which no longer exists.
  b.onUpdate = [&b] { b.RemoveUpdateable(); };
  _gm->ManagedUpdate();
  EXPECT_EQ(_log, (std::vector<std::string>{"a", "b"}));  // c shifted into b's slot and was skipped
  _log.clear();
  _gm->ManagedUpdate();
  EXPECT_EQ(_log, (std::vector<std::string>{"a", "c"}));
}

// The end of the list is checked again as the pass advances, so an entry appended by a callback is
// still reached.
TEST_F(GameManagerTest, AddedDuringThePassIsUpdatedInTheSamePass) {
  Recorder &a = Make("a"), &late = Make("late");
  a.AddUpdateable();
  a.onUpdate = [&] {
    late.AddUpdateable();
    a.onUpdate = nullptr;
  };
  _gm->ManagedUpdate();
  EXPECT_EQ(_log, (std::vector<std::string>{"a", "late"}));
}

TEST_F(GameManagerTest, EngineFrameDrivesUpdateFixedAndLateInRegistrationOrder) {
  Recorder &a = Make("a"), &b = Make("b");
  a.AddUpdateable();
  b.AddUpdateable();
  Frames(1);  // Start; no fixed step in the first 1/60 s
  // The first frame has already logged callbacks, and the comparison is about the second one
  // alone.
  _log.clear();
  Frames(1);
  // Each phase goes through the whole list before the next phase begins.
  EXPECT_EQ(_log, (std::vector<std::string>{"a.fixed", "b.fixed", "a", "b", "a.late", "b.late"}));
}

TEST_F(GameManagerTest, FreezeStopsScaledTimeForRealSecondsThenResumes) {
  // A duration of zero leaves the time scale alone instead of freezing until the next frame.
  _gm->FreezeGame(0);
  EXPECT_FALSE(_gm->GameFreezed());
  EXPECT_EQ(eng::Time::TimeScale(), 1.f);
  _gm->FreezeGame(1);
  EXPECT_TRUE(_gm->GameFreezed());
  EXPECT_EQ(eng::Time::TimeScale(), 0.f);
  // 59 frames are 0.983 s, just short of the freeze; two more make 1.017 s. The wait has to count
  // unscaled time, since scaled time stands still.
  Frames(59);
  EXPECT_EQ(eng::Time::TimeScale(), 0.f);
  Frames(2);
  EXPECT_FALSE(_gm->GameFreezed());
  EXPECT_EQ(eng::Time::TimeScale(), 1.f);
}

TEST_F(GameManagerTest, FreezeEndingResumesTimeEvenWhenPausedMeanwhile) {
  _gm->FreezeGame(0.5f);
  _gm->Pause(true);
  // 40 frames are 0.667 s, past the freeze of 0.5 s. Its end sets the scale to 1 without looking
  // at the pause, so the paused flag and running time can occur together.
  Frames(40);
  EXPECT_TRUE(_gm->GamePaused());
  EXPECT_EQ(eng::Time::TimeScale(), 1.f);
}

TEST_F(GameManagerTest, PauseTogglesTimeScaleAndGameOverReviveRaiseEvents) {
  // Without an argument, Pause flips the current state.
  _gm->Pause();
  EXPECT_TRUE(_gm->GamePaused());
  EXPECT_EQ(eng::Time::TimeScale(), 0.f);
  _gm->Pause();
  EXPECT_EQ(eng::Time::TimeScale(), 1.f);

  int over = 0, revived = 0;
  _gm->OnGameOver.Subscribe([&] { ++over; });
  _gm->OnRevive.Subscribe([&] { ++revived; });
  _gm->GameOver();
  _gm->GameOver();
  EXPECT_TRUE(_gm->IsGameOver());
  // GameOver does not check whether the game is already over, so subscribers must cope with a
  // repeated event.
  EXPECT_EQ(over, 2);
  // Stopped by hand to show that Revive itself sets the scale back to 1.
  eng::Time::SetTimeScale(0);
  _gm->Revive();
  EXPECT_FALSE(_gm->IsGameOver());
  EXPECT_EQ(revived, 1);
  EXPECT_EQ(eng::Time::TimeScale(), 1.f);
}

// Without a reviver (the fight side installs one) the hero stays dead; one error says why.
TEST_F(GameManagerTest, ReviveWithoutAReviverLogsOnceAndRevivingItsProviderCallsIt) {
  auto* hero = reinterpret_cast<GameManager::Character*>(0x10);
  _gm->SetPlayer(hero, nullptr, nullptr);
  eng::LogCapture log;
  _gm->Revive();
  _gm->Revive();
  EXPECT_EQ(log.CountAt(eng::LogLevel::Error), 1);
  EXPECT_TRUE(log.Contains("No character reviver is installed"));

  struct Counting final : CharacterReviver {
    void Revive(GameManager::Character& character) override { revived.push_back(&character); }
    std::vector<GameManager::Character*> revived;
  } reviver;
  CharacterReviver::SetCurrent(&reviver);
  _gm->Revive();
  CharacterReviver::SetCurrent(nullptr);
  EXPECT_EQ(reviver.revived, std::vector<GameManager::Character*>{hero});
  log.Clear();
  _gm->Revive();
  EXPECT_EQ(log.CountAt(eng::LogLevel::Error), 1) << "a provider that went is missed again";
}

TEST_F(GameManagerTest, RegistriesMapKeysAndIgnoreDuplicateValues) {
  // Made-up addresses are enough because the registry just stores and compares these pointers;
  // reading through them would crash.
  auto* character = reinterpret_cast<GameManager::Character*>(0x10);
  auto* c1 = reinterpret_cast<const eng::Collider*>(0x20);
  auto* c2 = reinterpret_cast<const eng::Collider*>(0x30);
  _gm->AddCharacter(character, c1);
  // The duplicate test looks at the character, not at the collider, so a character stays reachable
  // through its first collider alone.
  _gm->AddCharacter(character, c2);  // already a value: ignored
  EXPECT_EQ(_gm->GetCharacter(c1), character);
  EXPECT_EQ(_gm->GetCharacter(c2), nullptr);
  _gm->RemoveCharacter(character, c1);
  EXPECT_EQ(_gm->GetCharacter(c1), nullptr);
}

TEST_F(GameManagerTest, StartCountsTheCoinsOfAPlayScene) {
  // Compared with the earlier count, so the test does not depend on the store being empty.
  const int before = eng::KeyValueStore::Instance().GetInt("Coins", 0);
  Frames(1);
  EXPECT_EQ(eng::KeyValueStore::Instance().GetInt("Coins", 0), before + 1);
}

}  // namespace

namespace {

class GameManagerSpawnTest : public GameManagerTest {
 protected:
  void SetUp() override {
    GameManagerTest::SetUp();
    _content = _dir / "content";
    std::filesystem::create_directories(_content);
    std::ofstream(_content / "spark.json") << R"({"name": "Spark", "position": [1, 2, 3]})";
    // The file has to exist and the root has to be set before the template is loaded by its
    // relative name.
    eng::Assets::SetRoot(_content.string());
    _spark = eng::Assets::LoadTemplate("spark.json");
    ASSERT_NE(_spark, nullptr);
  }
  void TearDown() override {
    // Loaded assets are dropped before the base class shuts down the engine and deletes the
    // directory they came from.
    eng::Assets::Clear();
    GameManagerTest::TearDown();
  }
  std::filesystem::path _content;
  const eng::Template* _spark = nullptr;
};

TEST_F(GameManagerSpawnTest, LifeTimeDespawnsAfterThatManySecondsAndZeroNever) {
  eng::Transform* forever = _gm->Spawn(_spark, {0, 0, 0}, eng::Quat(1, 0, 0, 0), 0);
  eng::Transform* brief = _gm->Spawn(_spark, {5, 0, 0}, eng::Quat(1, 0, 0, 0), 0.5f);
  ASSERT_NE(forever, brief);
  EXPECT_TRUE(_gm->IsSpawned(brief));
  EXPECT_EQ(brief->Position(), eng::Vec3(5, 0, 0));
  // 25 frames are 0.417 s, within the life time of 0.5 s; ten more make 0.583 s.
  Frames(25);
  EXPECT_TRUE(_gm->IsSpawned(brief));
  Frames(10);
  EXPECT_FALSE(_gm->IsSpawned(brief));
  // A despawned copy is switched off and kept, not destroyed, so its transform can still be read
  // here.
  EXPECT_FALSE(brief->Owner().ActiveSelf());
  Frames(120);
  EXPECT_TRUE(_gm->IsSpawned(forever));
}

TEST_F(GameManagerSpawnTest, DespawnOnlyWhatWasSpawnedAndReuseCopies) {
  eng::Transform& stranger = scene().CreateObject("stranger").GetTransform();
  EXPECT_FALSE(_gm->Despaw(&stranger));
  eng::Transform* a = _gm->Spawn(_spark);
  EXPECT_EQ(a->Position(), eng::Vec3(1, 2, 3));  // the template's own pose
  EXPECT_TRUE(_gm->Despaw(a));
  EXPECT_FALSE(_gm->Despaw(a));  // twice is harmless
  // The same address comes back, so a transform pointer kept after a despawn may later stand for a
  // different spawn.
  eng::Transform* again = _gm->Spawn(_spark, {7, 0, 0});
  EXPECT_EQ(again, a);  // the pooled copy came back
  EXPECT_TRUE(_gm->IsSpawned(again));
}

}  // namespace

#include "engine/core/Log.h"
#include "engine/input/TouchInputRig.h"

namespace {

using GameManagerRigTest = eng::test::EngineTest;

TEST_F(GameManagerRigTest, PauseSwitchesTheTouchInputRigOffAndBackOn) {
  eng::LogCapture quiet;  // no save manager in this scene
  eng::SceneObject& rig = scene().CreateObject("Rig");
  rig.AddComponent<eng::TouchInputRig>();
  auto& gm = scene().CreateObject("GameManager").AddComponent<GameManager>();
  gm.Pause(true);
  // No frame has run, so the rig is switched within the Pause call itself.
  EXPECT_FALSE(rig.ActiveSelf());
  gm.Pause(false);
  EXPECT_TRUE(rig.ActiveSelf());
}

}  // namespace
