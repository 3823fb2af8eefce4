/*
 * Plays built levels with a hero and checks what the generator does frame by frame: sealing rooms,
 * sending waves, clearing, updating the map and moving on to the next level. Build lays out and
 * fills a level, a helper moves the hero or kills a wave, and the frame after that lets the
 * generator notice it. Game time passes through frames alone, so travel times, fades and delays
 * are waited out with Run. Expected values are read from levelTree and the generator's own
 * settings, and some tests change those settings before they build.
 */
#include "DungeonFixture.h"

#include "core/GameManager.h"
#include "core/GameSetup.h"
#include "dungeon/ExitBlocker.h"
#include "dungeon/LayoutDump.h"
#include "engine/assets/Template.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/navigation/NavMesh.h"
#include "engine/storage/DataDirectory.h"
#include "fight/Character.h"
#include "fight/Health.h"
#include "ui/PopupWindow.h"

#include <filesystem>
#include <map>
#include <set>
#include <unistd.h>

namespace dungeon::test {
namespace {

using Bravik::FightSystem::Character;
using LevelGeneration::ExitBlocker;
using State = LevelPrefabSticher::RoomState;

// The shipped generator in a play scene: game manager with the shipped settings, a hero
// registered as the player, and a level built for one seed (not on the first frame).
class RoomPlayTest : public ShippedDungeonTest {
 protected:
  void SetUp() override {
    ShippedDungeonTest::SetUp();
    // The process id keeps test processes that run side by side out of each other's directory.
    _dir = std::filesystem::temp_directory_path() / ("kf-dungeon-" + std::to_string(::getpid()));
    // Comes before the game manager is created, so whatever it stores or loads goes through the
    // temporary directory.
    eng::DataDirectory::SetCurrent(_dir);
    eng::NavMesh::Clear();
    _manager = &scene().CreateObject("GameManager").AddComponent<GameManager>();
    _manager->_setup = eng::AssetRef<GameSetup>(eng::Assets::Load<GameSetup>("setup.json"));
    ASSERT_TRUE(_manager->_setup);
    const eng::Template* heroTemplate = eng::Assets::LoadTemplate("templates/characters/warden.json");
    ASSERT_NE(heroTemplate, nullptr);
    eng::SceneObject& hero = eng::Instantiate(*heroTemplate);
    _hero = hero.GetComponent<Character>();
    ASSERT_NE(_hero, nullptr);
    // The player is registered before the generator exists, so a level built later finds a hero to
    // place.
    _manager->SetPlayer(_hero, &hero.GetTransform(), nullptr);
    // Team 0 is the hero's side. Rooms do not count its members as enemies that still have to die.
    _hero->SetTeam(0);
    const eng::Template* t = eng::Assets::LoadTemplate(LevelGeneration::kPlayGeneratorTemplate);
    ASSERT_NE(t, nullptr);
    _g = eng::Instantiate(*t).GetComponent<LevelPrefabSticher>();
    ASSERT_NE(_g, nullptr);
    _g->regenerateOnStart = false;
  }
  void TearDown() override {
    eng::NavMesh::Clear();
    ShippedDungeonTest::TearDown();
    // Player data is static and would carry over into the next test. It is dropped after the scene
    // is gone, and the directory is removed last.
    GameManager::ForgetPlayerData();
    std::filesystem::remove_all(_dir);
  }

  void Build(uint32_t seed) {
    eng::Random::Seed(seed);
    eng::LogCapture quiet;
    _g->GenerateReadyToPlayDungeon();
    ASSERT_FALSE(_g->levelTree.empty());
  }
  // Frames at the simulated clock's step until `seconds` of game time have run.
  void Run(float seconds) {
    // Adds the step of the frame that has just run, and 1/60 when that step is zero, so the loop
    // ends even while the clock stands still. The last frame may overshoot by less than one step.
    for (float t = 0; t < seconds; t += eng::Time::DeltaTime() > 0 ? eng::Time::DeltaTime() : 1.f / 60) Frames(1);
  }
  // Layout coordinates are local to the generator, so they are converted before the hero is moved.
  // The generator reacts in the next frame, not here.
  void PutHero(const eng::Vec3& localPoint) { _hero->GetTransform().SetPosition(_g->GetTransform().TransformPoint(localPoint)); }
  void PutHeroInRoom(size_t node) {
    const Node& n = _g->levelTree[node];
    PutHero({n.position.x, n.globalHeight, n.position.y});
  }
  // Health reaches nothing: the death a hit would cause.
  static void Slay(Character& c) {
    // Guarded so that a character already dead does not die twice.
    if (!c.GetHealth().Dead()) c.GetHealth().Die();
  }
  // Kills every living character of the room's current wave.
  static void KillWave(RoomPrefab& room) {
    // The room must have a current wave: currentWave is used as an index, and -1 would turn into a
    // huge one. References to destroyed enemies are skipped.
    for (const auto& ref : room.waves[static_cast<size_t>(room.currentWave)].spawnedEnemyCharacters)
      if (ref) Slay(*RoomPrefab::CharacterOf(ref.Get()));
  }
  size_t ActiveBlockers() const {
    size_t n = 0;
    for (const auto& b : _g->activeLevelBlockers) n += b && b->Owner().ActiveSelf() ? 1 : 0;
    return n;
  }
  // An exit that is not free leads to a parent or a child. With 4 exits and 1 free index, 3 are
  // connected.
  static size_t ConnectedExits(const Node& n) { return n.roomPrefab->exits.size() - n.freeExitsIndexes.size(); }
  // The map area sits inside the panel, so the panel's active flag decides whether the map can be
  // seen.
  eng::SceneObject* Panel() const { return &_g->mapArea->GetTransform().Parent()->Owner(); }

  std::filesystem::path _dir;
  GameManager* _manager = nullptr;
  Character* _hero = nullptr;
  LevelPrefabSticher* _g = nullptr;
};

TEST_F(RoomPlayTest, EnteringSealsTheConnectedExitsSpawnsTheWaveAndClearingOpensThem) {
  Build(11);
  std::vector<std::string> entered;
  // Build has already put the hero in the first room, but the entry is raised in a frame, so
  // subscribing here is early enough.
  _g->OnEnterRoom.Subscribe([&](RoomPrefab& r) { entered.push_back(r.Owner().Name()); });
  // A fresh level shows nothing on the map.
  for (const Node& n : _g->levelTree) {
    EXPECT_EQ(n.State(), State::unknown);
    ASSERT_TRUE(n.minimapImage);
    EXPECT_FALSE(n.minimapImage->Owner().ActiveSelf());
  }

  Node& start = _g->levelTree[0];
  RoomPrefab& room = *start.spawnedRoom;
  ASSERT_FALSE(room.waves.empty());  // the shipped starting rooms hold a small wave
  eng::LogCapture log;
  Frames(1);
  // Holds the index of the room in levelTree, here the starting room.
  EXPECT_EQ(_g->currentlyClearingRoom, 0);
  EXPECT_TRUE(room.Enabled());
  ASSERT_EQ(entered.size(), 1u);
  EXPECT_EQ(entered[0], room.Owner().Name());
  // One barrier per connected exit; a free exit gets none.
  EXPECT_EQ(ActiveBlockers(), ConnectedExits(start));
  // Each barrier stands on a connected doorway.
  for (const auto& b : _g->activeLevelBlockers) {
    bool onDoor = false;
    for (size_t e = 0; e < room.exits.size(); ++e)
      onDoor = onDoor || glm::length(b->GetTransform().Position() - room.GetTransform().TransformPoint(room.exits[e].position)) < 1e-3f;
    EXPECT_TRUE(onDoor);
  }
  // The map: this room current, its children known, the rest hidden; the panel hides in a fight.
  EXPECT_EQ(start.State(), State::current);
  // The image's colour is checked next to the state, so the map must have been repainted and not
  // just the node updated.
  EXPECT_EQ(start.minimapImage->GetColor(), _g->currentRoomColor);
  for (const int32_t c : start.childNodes) EXPECT_EQ(_g->levelTree[static_cast<size_t>(c)].State(), State::known);
  EXPECT_FALSE(Panel()->ActiveSelf());
  EXPECT_TRUE(log.Contains("has been entered and is not cleared."));

  // The wave arrives within the longest travel time plus the delay.
  const auto& wave = room.waves[0].spawnedEnemyCharacters;
  // The wave's characters exist from the build onwards but stay switched off until they arrive.
  for (const auto& e : wave) EXPECT_FALSE(e->ActiveSelf());
  // 0.7 seconds of travel and 0.2 of delay, with 0.05 added so that frame steps cannot fall just
  // short.
  Run(0.7f + 0.2f + 0.05f);
  for (const auto& e : wave) EXPECT_TRUE(e->ActiveSelf());
  EXPECT_FALSE(room.spawning);

  KillWave(room);
  // Dying does not clear the room by itself; the generator finds everyone dead in the following
  // frame.
  Frames(1);
  EXPECT_TRUE(start.cleared);
  EXPECT_TRUE(_g->activeLevelBlockers.empty());
  EXPECT_TRUE(Panel()->ActiveSelf());
  // Barriers fade for their timeToDisable, then switch off.
  const size_t sealed = ConnectedExits(start);
  // Cleared barriers move to the inactive list at once but remain switched on while they fade, so
  // both facts are checked.
  size_t fading = 0;
  for (const auto& b : _g->inactiveLevelBlockers) fading += b->Owner().ActiveSelf() ? 1 : 0;
  EXPECT_EQ(fading, sealed);
  Run(1.05f);
  for (const auto& b : _g->inactiveLevelBlockers) EXPECT_FALSE(b->Owner().ActiveSelf());

  // Leaving and coming back to a cleared room raises nothing and seals nothing.
  const Node& child = _g->levelTree[static_cast<size_t>(start.childNodes[0])];
  PutHeroInRoom(static_cast<size_t>(start.childNodes[0]));
  Frames(1);
  EXPECT_EQ(start.State(), State::explored);
  EXPECT_EQ(child.State(), State::current);
  KillWave(*child.spawnedRoom);  // whatever it holds
  PutHeroInRoom(0);
  // Entering the child room was recorded as well, so the list is emptied before the return to the
  // starting room is watched.
  entered.clear();
  Frames(2);
  EXPECT_TRUE(entered.empty());
}

TEST_F(RoomPlayTest, TheHeroMustBeHalfAUnitInsideToEnterAndAQuarterOutsideToLeave) {
  Build(11);
  const Node& start = _g->levelTree[0];
  const LevelGeneration::Rect r = start.roomRect;
  // Halfway along the other side, so the distance to the left edge alone decides the result.
  const float z = r.y + r.height / 2;
  struct Case {
    float x;           // plane x of the hero
    bool wasInside;    // the hero stood in the room the frame before
    int32_t expected;  // room under the hero
  };
  const Case cases[] = {
      {r.x + 0.4f, false, -1}, {r.x + 0.6f, false, 0},  // from a corridor: 0.5 inside
      {r.x - 0.2f, true, 0},   {r.x - 0.3f, true, -1},  // from inside: 0.25 beyond
  };
  for (const Case& c : cases) {
    // The second argument is a margin: positive shrinks the room, negative widens it. At 0.5 a
    // hero 0.4 inside gets -1 and one 0.6 inside gets room 0; at -0.25 a hero 0.2 outside still
    // counts. The gap between the two stops a hero on the threshold from entering and leaving in
    // turn.
    EXPECT_EQ(_g->RoomAt({c.x, z}, c.wasInside ? -0.25f : 0.5f), c.expected) << c.x - r.x;
  }
}

TEST_F(RoomPlayTest, TravelTimesFollowTheDistanceAndEachCharacterAppearsAfterTheDelay) {
  eng::SceneObject& holder = scene().CreateObject("Room");
  RoomPrefab& room = holder.AddComponent<RoomPrefab>();
  const eng::Template* goblin = eng::Assets::LoadTemplate("templates/characters/goblin.json");
  ASSERT_NE(goblin, nullptr);
  RoomPrefab::EnemyWave wave;
  // The room stands at the origin, so these x values are also the distances to travel.
  for (float d : {2.f, 10.f}) {
    eng::SceneObject& e = eng::Instantiate(*goblin, {d, 0, 0}, eng::Quat(1, 0, 0, 0));
    e.SetActive(false);
    wave.spawnedEnemyCharacters.emplace_back(&e);
  }
  // The first and third waves refer to the same two characters, and the local wave does too, so it
  // can be used to watch them.
  room.waves = {wave, RoomPrefab::EnemyWave{}, wave};
  ASSERT_TRUE(room.SpawnNextWave());
  ASSERT_EQ(room.totalTimeToSpawnCharacters.size(), 2u);
  // Both times fit 0.4 seconds plus 0.03 per unit: 0.4 + 0.06 = 0.46 for 2 units and 0.4 + 0.3 =
  // 0.7 for 10.
  EXPECT_NEAR(room.totalTimeToSpawnCharacters[0], 0.46f, 1e-5f);
  EXPECT_NEAR(room.totalTimeToSpawnCharacters[1], 0.7f, 1e-5f);

  // The appearances are due at 0.66 and 0.9 seconds. The three waits end near 0.61, 0.71 and 1.01,
  // so one falls before, one between and one after them.
  Run(0.46f + 0.2f - 0.05f);
  EXPECT_FALSE(wave.spawnedEnemyCharacters[0]->ActiveSelf());
  Run(0.1f);
  EXPECT_TRUE(wave.spawnedEnemyCharacters[0]->ActiveSelf());
  EXPECT_FALSE(wave.spawnedEnemyCharacters[1]->ActiveSelf());
  Run(0.3f);
  EXPECT_TRUE(wave.spawnedEnemyCharacters[1]->ActiveSelf());
  EXPECT_FALSE(room.spawning);

  // Alive enemies hold the room; the hero's team does not.
  EXPECT_FALSE(room.AllDead());
  // One character changes sides and the other dies, which covers both ways for an enemy to stop
  // holding the room.
  wave.spawnedEnemyCharacters[0]->GetComponent<Character>()->SetTeam(0);
  Slay(*wave.spawnedEnemyCharacters[1]->GetComponent<Character>());
  EXPECT_TRUE(room.AllDead());
  // The empty second wave ends the sequence, though a third holds enemies.
  EXPECT_FALSE(room.SpawnNextWave());
  // The refused call must leave the index on the last wave that was sent, not move it to the empty
  // one.
  EXPECT_EQ(room.currentWave, 0);
}

TEST_F(RoomPlayTest, ClearingTheEndRoomBuildsTheNextLevelAfterTheDelay) {
  Build(11);
  // Zero doubles as "not found", since index 0 is the starting room and cannot be the end room.
  size_t end = 0;
  for (size_t i = 0; i < _g->levelTree.size(); ++i)
    if (_g->levelTree[i].roomPrefab->roomType != RoomPrefab::RoomType::normal) end = i;
  ASSERT_GT(end, 0u);
  std::vector<std::string> events;
  _g->OnLevelGenerated.Subscribe([&] { events.push_back("generated"); });
  _g->OnBossRoomFinished.Subscribe([&] { events.push_back("finished"); });
  // A weak reference, used later to show that the old level was really destroyed.
  eng::Ref<eng::SceneObject> oldRoom(&_g->levelTree[end].spawnedRoom->Owner());

  eng::LogCapture quiet;
  PutHeroInRoom(end);
  RoomPrefab& room = *_g->levelTree[end].spawnedRoom;
  // One round lets a wave arrive, kills it and gives the generator a frame to send the next or
  // finish. Ten rounds are the limit, so a room that cannot be cleared fails the test and does not
  // hang it.
  for (int guard = 0; guard < 10 && !_g->bossRoomFinish; ++guard) {
    Run(1);
    if (room.currentWave >= 0) KillWave(room);
    Frames(1);
  }
  ASSERT_TRUE(_g->bossRoomFinish);
  EXPECT_EQ(_g->dungeonLevel, 1);
  ASSERT_TRUE(_g->loadingWindow);  // the loading popup stays up until the next level stands
  EXPECT_TRUE(_g->loadingWindow->active);
  EXPECT_EQ(_g->loadingWindow->type, _g->loadingScreenType);
  // Stops a tenth of a second short of the delay; the next wait ends a tenth past it, so the
  // change is pinned to the delay itself.
  Run(_g->bossRoomGenDelay - 0.1f);
  EXPECT_EQ(_g->dungeonLevel, 1);
  Run(0.2f);
  EXPECT_EQ(_g->dungeonLevel, 2);
  EXPECT_FALSE(_g->bossRoomFinish);
  // The order matters: listeners hear that the new level stands before they hear that the boss
  // room is finished.
  EXPECT_EQ(events, (std::vector<std::string>{"generated", "finished"}));
  // The entry popup names the new level.
  Bravik::UI::PopupWindow* entry = nullptr;
  std::vector<Bravik::UI::PopupWindow*> windows;
  eng::Engine::Instance().FindObjectsOfType(windows, true);
  for (auto* w : windows)
    if (w->type == _g->enterPopupType && w->active) entry = w;
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->textUI->GetText(), _g->enterPopupText + "2");
  // This frame completes the destruction of the old level and also makes the hero enter the new
  // starting room, which the last check relies on.
  Frames(1);
  EXPECT_EQ(oldRoom.Get(), nullptr);
  // The hero starts the new level in its first room.
  const Node& start = _g->levelTree[0];
  const eng::Vec3 p = _g->GetTransform().InverseTransformPoint(_hero->GetTransform().Position());
  EXPECT_GE(p.x, start.roomRect.x);
  EXPECT_LE(p.x, start.roomRect.x + start.roomRect.width);
  EXPECT_EQ(_g->currentlyClearingRoom, 0);
}

TEST_F(RoomPlayTest, PopulationFollowsTheRoomAndGroupLimits) {
  Build(23);
  size_t enemies = 0;
  for (const Node& n : _g->levelTree) {
    const RoomPrefab& room = *n.spawnedRoom;
    for (const RoomPrefab::EnemyWave& w : room.waves) {
      // Rooms whose template brings its own waves are exempt, because the limits apply to
      // generated waves.
      if (n.roomPrefab->waves.empty()) {
        EXPECT_LE(static_cast<int>(w.spawnedEnemyCharacters.size()), room.maxEnemies) << room.Owner().Name();
        EXPECT_GT(w.spawnedEnemyCharacters.size(), 0u);
      }
      for (const auto& e : w.spawnedEnemyCharacters) {
        ASSERT_TRUE(e);
        EXPECT_FALSE(e->ActiveSelf());
        ++enemies;
      }
    }
    if (room.maxEnemies <= 0) {
      EXPECT_TRUE(room.waves.empty()) << room.Owner().Name();
    }
  }
  EXPECT_GT(enemies, 0u);
  EXPECT_LE(_g->_spawnedCharacters.size(), enemies);

  // Props keep off doorways and off each other.
  ASSERT_FALSE(_g->breakableObjects.empty());
  // Distances are compared squared, which saves the root. The same holds for the 9 below, which
  // stands for 3 units from a doorway.
  const float minSq = _g->minDistanceBetweenBreakableObjects * _g->minDistanceBetweenBreakableObjects;
  for (size_t i = 0; i < _g->breakableObjects.size(); ++i) {
    const eng::Vec3 p = _g->breakableObjects[i]->GetTransform().Position();
    // Running j up to i visits each pair once and keeps a prop from being compared with itself.
    for (size_t j = 0; j < i; ++j) {
      const eng::Vec3 q = _g->breakableObjects[j]->GetTransform().Position();
      EXPECT_GT(glm::dot(p - q, p - q), minSq);
    }
    // Props can also stand in corridors, whose objects have no RoomPrefab; the doorway rule is
    // checked for rooms alone.
    if (RoomPrefab* room = _g->breakableObjects[i]->GetTransform().Parent()->Owner().GetComponent<RoomPrefab>())
      for (const auto& exit : room->exits) {
        const eng::Vec3 e = room->GetTransform().TransformPoint(exit.position);
        EXPECT_GT(glm::dot(e - p, e - p), 9.f);
      }
  }
}

TEST_F(RoomPlayTest, RoomPropsFollowTheLevelGroupAndKeepOffDoorways) {
  struct Case {
    int level;
    size_t spikes, jets;
  };
  // Spikes on level 1 only, two per level; fire jets on levels 2 and 3, one per level, with a
  // reach that keeps them farther from doorways.
  const Case cases[] = {{1, 2, 0}, {2, 0, 1}, {4, 0, 0}};
  eng::TemplateRef spikes, jets;
  spikes.Set("templates/props/spikes.json", eng::Assets::LoadTemplate("templates/props/spikes.json"));
  jets.Set("templates/props/fire_jet.json", eng::Assets::LoadTemplate("templates/props/fire_jet.json"));
  ASSERT_TRUE(spikes && jets);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    for (LevelPrefabSticher::LevelGroup& g : _g->levelGroups) {
      // The range is widened to take in the levels under test, so the props depend on the prop
      // groups' own level ranges.
      g.levelsMinMax = {1, 1000};
      // The first pair is the number per level, the second the range of levels, and the last value
      // the reach. Level 2 lies outside {1, 1} but inside {2, 3}, so it gets one jet and no
      // spikes.
      g.propGroups = {{"Spikes", {spikes}, {2, 2}, {1, 1}, 1}, {"Jets", {jets}, {1, 1}, {2, 3}, 2.5f}};
    }
    // Set before Build, because the level number decides which props are placed.
    _g->dungeonLevel = c.level;
    Build(41);
    std::map<std::string, size_t> counts;
    // Collects the rooms allowed to hold these props: those made from a prefab listed in
    // normalRooms, leaving out the starting room.
    std::set<const RoomPrefab*> normalRooms;
    for (size_t i = 1; i < _g->levelTree.size(); ++i)
      for (const auto& ref : _g->normalRooms)
        if (_g->RoomOf(ref) == _g->levelTree[i].roomPrefab) normalRooms.insert(_g->levelTree[i].spawnedRoom.Get());
    const float minSq = _g->minDistanceBetweenBreakableObjects * _g->minDistanceBetweenBreakableObjects;
    for (size_t i = 0; i < _g->roomProps.size(); ++i) {
      ASSERT_TRUE(_g->roomProps[i]);
      const eng::SceneObject& prop = *_g->roomProps[i];
      // Counted by the spawned object's name, which comes from the template: "FireJet" here, not
      // the group's name "Jets".
      ++counts[prop.Name()];
      const RoomPrefab* room = prop.GetTransform().Parent()->Owner().GetComponent<RoomPrefab>();
      ASSERT_NE(room, nullptr);
      EXPECT_TRUE(normalRooms.count(room)) << "a prop in " << room->Owner().Name();
      const eng::Vec3 p = prop.GetTransform().Position();
      // The reach is added to the usual 3 units, so spikes keep 4 units from a doorway and fire
      // jets 5.5.
      const float reach = 3 + (prop.Name() == "FireJet" ? 2.5f : 1.f);
      for (const auto& exit : room->exits) {
        const eng::Vec3 e = room->GetTransform().TransformPoint(exit.position);
        EXPECT_GT(glm::dot(e - p, e - p), reach * reach) << prop.Name() << " next to a doorway";
      }
      for (const auto& other : _g->breakableObjects) {
        const eng::Vec3 q = other->GetTransform().Position();
        EXPECT_GT(glm::dot(p - q, p - q), minSq);
      }
      for (size_t j = 0; j < i; ++j) {
        const eng::Vec3 q = _g->roomProps[j]->GetTransform().Position();
        EXPECT_GT(glm::dot(p - q, p - q), minSq);
      }
    }
    // Looking up a missing name yields 0, so a level without such props needs no special case.
    EXPECT_EQ(counts["Spikes"], c.spikes);
    EXPECT_EQ(counts["FireJet"], c.jets);
  }
}

TEST_F(RoomPlayTest, WaveCountsAndAffordabilityFollowTheLevelGroup) {
  struct Case {
    Vector2Int groupWaves, roomWaves;
    float cost;  // of the only enemy kind; the wave budget is 2
    std::set<size_t> counts;
    size_t perWave;
  };
  // The group's and the room's wave ranges both have a say: a group range of 2 to 3 over a room
  // range of 1 allows 2 or 3 waves, and a room range of 2 over a group range of 1 gives 2.
  const Case cases[] = {
      {{1, 1}, {1, 1}, 1, {1}, 1},
      {{2, 3}, {1, 1}, 1, {2, 3}, 1},
      {{1, 1}, {2, 2}, 1, {2}, 1},
      {{1, 1}, {1, 1}, 2, {1}, 0},  // a cost equal to the budget is not affordable
  };
  for (const Case& c : cases) {
    LevelPrefabSticher::LevelGroup group;
    group.levelsMinMax = {0, 100};
    group.wavesMinMax = c.groupWaves;
    LevelPrefabSticher::EnemyGroup kind;
    eng::TemplateRef goblin;
    goblin.Set("templates/characters/goblin.json", eng::Assets::LoadTemplate("templates/characters/goblin.json"));
    kind.prefabs = {goblin};
    kind.cost = c.cost;
    kind.levelMinMax = {0, 100};
    group.enemyGroups = {kind};
    _g->levelGroups = {group};
    // The wave count is drawn at random, so several seeds are tried against the set of allowed
    // counts.
    for (uint32_t seed : {1u, 2u, 3u}) {
      Build(seed);
      for (Node& n : _g->levelTree) {
        RoomPrefab& room = *n.spawnedRoom;
        if (!n.roomPrefab->waves.empty()) continue;
        // Build has already filled the rooms with the template's limits. The waves are emptied and
        // the limits replaced so that SpawnEnemies below starts afresh with the case's values.
        room.waves.clear();
        // The budget of 2 would pay for more than one enemy at cost 1 if the cap of one did not
        // hold the wave to a single character.
        room.maxEnemies = 1;
        room.enemiesBudgetMinMax = {2, 2};
        room.wavesCountMinMax = c.roomWaves;
      }
      eng::LogCapture quiet;
      _g->SpawnEnemies();
      for (const Node& n : _g->levelTree) {
        if (!n.roomPrefab->waves.empty()) continue;
        const RoomPrefab& room = *n.spawnedRoom;
        EXPECT_TRUE(c.counts.count(room.waves.size())) << room.waves.size();
        // In the last case the wave still exists but stays empty: one wave, no characters.
        for (const auto& w : room.waves) EXPECT_EQ(w.spawnedEnemyCharacters.size(), c.perWave);
      }
    }
  }
}

TEST_F(RoomPlayTest, LivingAlliesSurviveTheNextLevelAndEverythingElseGoes) {
  Build(11);
  // Three characters are needed: one living ally, one dead ally and one enemy.
  ASSERT_GE(_g->_spawnedCharacters.size(), 3u);
  Character* ally = _g->_spawnedCharacters[0].Get();
  Character* deadAlly = _g->_spawnedCharacters[1].Get();
  // The enemy and the dead ally are tracked by weak references because both are about to be
  // destroyed. The living ally stays, so a plain pointer is enough for it.
  eng::Ref<Character> enemy(_g->_spawnedCharacters[2].Get());
  ally->SetTeam(0);
  deadAlly->SetTeam(0);
  Slay(*deadAlly);
  eng::Ref<Character> deadRef(deadAlly);
  _g->CleanSpawnedObjects();
  // Removal completes in this frame; before it, the references would still resolve.
  Frames(1);
  ASSERT_EQ(_g->_spawnedCharacters.size(), 1u);
  EXPECT_EQ(_g->_spawnedCharacters[0].Get(), ally);
  EXPECT_EQ(deadRef.Get(), nullptr);
  EXPECT_EQ(enemy.Get(), nullptr);
  EXPECT_TRUE(_g->activeLevelBlockers.empty() && _g->inactiveLevelBlockers.empty());
}

}  // namespace
}  // namespace dungeon::test

namespace dungeon::test {
namespace {

TEST_F(RoomPlayTest, MinimapImagesAreSizedFromTheLayoutAndTheMapFollowsTheHero) {
  Build(11);
  const float res = _g->minimapResolution;
  for (const Node& n : _g->levelTree) {
    auto* rect = n.minimapImage->Owner().GetComponent<eng::RectTransform>();
    ASSERT_NE(rect, nullptr);
    // Map size is layout size times the resolution, so a room 20 by 12 at resolution 3 becomes 60
    // by 36.
    EXPECT_EQ(rect->SizeDelta(), eng::Vec2(n.roomRect.width, n.roomRect.height) * res);
    ASSERT_EQ(n.corridorsMinimapImages.size(), n.childNodes.size());
    for (size_t i = 0; i < n.childNodes.size(); ++i) {
      const Node& child = _g->levelTree[static_cast<size_t>(n.childNodes[i])];
      // The exit direction is turned with the room first, since the corridor's axis on the map
      // depends on how the room was placed.
      const eng::Vec2 d = n.roomPrefab->exits[static_cast<size_t>(child.parentExitIndex)].RotatedDirection(n.rotation);
      // A corridor along x is corridorSizes x long and corridorSizes z thick; along z the other way.
      const eng::Vec2 expected = d.x != 0 ? eng::Vec2(_g->corridorSizes.x, _g->corridorSizes.z) * res
                                          : eng::Vec2(_g->corridorSizes.z, _g->corridorSizes.y) * res;
      EXPECT_EQ(n.corridorsMinimapImages[i]->GetComponent<eng::RectTransform>()->SizeDelta(), expected);
      EXPECT_FALSE(n.corridorsMinimapImages[i]->ActiveSelf());
    }
  }
  // The map's pivot is the hero's spot over the map's extent.
  PutHero({13, 0, -26});
  Frames(1);
  // The pivot is a fraction of the map's extent and may be negative. With an extent of 100 on both
  // axes, the hero at (13, -26) gives (0.13, -0.26).
  EXPECT_EQ(_g->mapArea->Pivot(), eng::Vec2(13 / _g->maxDimensions.x, -26 / _g->maxDimensions.y));
  // Outside every room the panel shows.
  EXPECT_EQ(_g->currentlyClearingRoom, -1);
  // The index -1 above means that no room is being cleared, so there is no fight to hide the panel
  // for.
  EXPECT_TRUE(Panel()->ActiveSelf());
}

}  // namespace
}  // namespace dungeon::test
