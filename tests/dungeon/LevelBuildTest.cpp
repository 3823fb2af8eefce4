/*
 * Builds whole levels from the shipped generator and checks the spawned objects against the layout
 * tree they came from. A test calls Build with a seed, then reads levelTree for the plan, and the
 * spawned rooms, corridors and navigation mesh for the result. Removal happens in two steps: an
 * object is switched off at once and destroyed in the next frame, so tests run a frame before they
 * expect references to be null. The navigation mesh is global and is cleared around every test.
 */
#include "DungeonFixture.h"

#include "core/GameManager.h"
#include "core/GameSetup.h"
#include "core/MusicPlayer.h"
#include "dungeon/LayoutDump.h"
#include "engine/assets/Template.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/navigation/NavMesh.h"

#include <cmath>
#include <functional>
#include <set>
#include <sstream>

namespace dungeon::test {
namespace {

using Outcome = LevelPrefabSticher::GenerationOutcome;
using LevelGeneration::Rect;

// Compares by distance and not by component, with a thousandth of a unit to absorb float rounding:
// an offset of 0.0005 passes, 0.002 does not.
bool Near(const eng::Vec3& a, const eng::Vec3& b) { return glm::length(a - b) < 1e-3f; }

// The shipped generator and rooms, built for one seed without a first frame regenerating it.
class LevelBuildTest : public ShippedDungeonTest {
 protected:
  void SetUp() override {
    ShippedDungeonTest::SetUp();
    // The mesh outlives a scene, so one baked by an earlier test could otherwise answer this
    // test's queries.
    eng::NavMesh::Clear();
    const eng::Template* t = eng::Assets::LoadTemplate(LevelGeneration::kPlayGeneratorTemplate);
    // A fatal failure during SetUp makes the test framework skip the test body, so the tests can
    // use _g without checking it.
    ASSERT_NE(t, nullptr);
    _g = eng::Instantiate(*t).GetComponent<LevelPrefabSticher>();
    ASSERT_NE(_g, nullptr);
    _g->regenerateOnStart = false;
  }
  void TearDown() override {
    eng::NavMesh::Clear();
    ShippedDungeonTest::TearDown();
  }

  // Seeds the shared random generator immediately before generating, so nothing drawn earlier in
  // the test can change the level. Calling it again replaces the level that stands.
  void Build(uint32_t seed) {
    eng::Random::Seed(seed);
    eng::LogCapture quiet;
    _g->LevelGenWithIteration(500);
    ASSERT_NE(_g->LastOutcome(), Outcome::failed);
  }

  // Every object under the generator: name and world position, in hierarchy order. The popup
  // windows are left out: their screen layout follows frames, not the level.
  std::vector<std::string> Signature() const {
    std::vector<std::string> out;
    // Held in a std::function so that the lambda can call itself. Parents are listed before their
    // children and the depth is part of the text, so an object that moved to another parent
    // changes the result.
    std::function<void(const eng::Transform&, int)> walk = [&](const eng::Transform& t, int depth) {
      for (const eng::Transform* c : t.Children()) {
        // Objects queued for destruction remain children until the frame ends. They are skipped
        // with everything below them, or a rebuilt level would seem to contain the previous one.
        if (c->Owner().DestroyQueued() || c->Owner().Name() == "Level Popups") continue;
        const eng::Vec3 p = c->Position();
        std::ostringstream o;
        // Positions are rounded to hundredths, so float noise cannot make equal levels differ:
        // 1.234 is written as 123.
        o << depth << ' ' << c->Owner().Name() << ' ' << std::lround(p.x * 100) << ',' << std::lround(p.y * 100) << ','
          << std::lround(p.z * 100) << ' ' << c->Owner().ActiveSelf();
        out.push_back(o.str());
        walk(*c, depth + 1);
      }
    };
    walk(_g->GetTransform(), 0);
    return out;
  }

  // Children of the generator that belong to the level's rooms and corridors: the minimap, the
  // level popups and the barrier pool live there too.
  size_t LevelChildren() const {
    size_t n = 0;
    // Queued objects are left out as well, so the count is right even before the frame that
    // removes them.
    for (const eng::Transform* c : _g->GetTransform().Children())
      if (!c->Owner().DestroyQueued() && c->Owner().Name() != "Minimap" && c->Owner().Name() != "Level Popups" &&
          !c->Owner().GetComponent<LevelGeneration::ExitBlocker>())
        ++n;
    return n;
  }
  // Children of a corridor that are not breakable props.
  size_t OwnPieces(const eng::SceneObject& corridor) const {
    // A prop is recognised by its address in breakableObjects, so it makes no difference what it
    // is called.
    size_t n = 0;
    for (const eng::Transform* c : corridor.GetTransform().Children()) {
      bool prop = false;
      for (const auto& b : _g->breakableObjects) prop = prop || b.Get() == &c->Owner();
      n += prop ? 0 : 1;
    }
    return n;
  }

  // An exit is in use if it leads to the parent (the node's localExitIndex) or to a child (that
  // child's parentExitIndex). With localExitIndex 2 and one child on exit 0, exits 0 and 2 are
  // used and exit 1 is free.
  static bool ExitUsed(const LevelPrefabSticher& g, const Node& node, int exit) {
    if (node.localExitIndex == exit) return true;
    for (const int32_t c : node.childNodes)
      if (g.levelTree[static_cast<size_t>(c)].parentExitIndex == exit) return true;
    return false;
  }

  // Belongs to the scene and not to the fixture; one test destroys it and must not use the pointer
  // afterwards.
  LevelPrefabSticher* _g = nullptr;
};

TEST_F(LevelBuildTest, EveryNodeGetsItsRoomAtItsPoseAndEveryConnectionACorridorBetweenTheDoorways) {
  Build(11);
  const auto& tree = _g->levelTree;
  ASSERT_GT(tree.size(), 3u);
  size_t connections = 0;
  // A set, so two nodes sharing one room object would leave it smaller than the tree.
  std::set<const eng::SceneObject*> rooms;
  for (const Node& node : tree) {
    RoomPrefab* room = node.spawnedRoom.Get();
    ASSERT_NE(room, nullptr);
    rooms.insert(&room->Owner());
    const eng::Transform& t = room->GetTransform();
    EXPECT_EQ(t.Parent(), &_g->GetTransform());
    // The layout is flat: its y becomes z in the scene, and the height comes from globalHeight.
    EXPECT_TRUE(Near(t.LocalPosition(), {node.position.x, node.globalHeight, node.position.y}));
    // A quaternion and its negative are the same turn, so the absolute value of the dot product is
    // compared with 1.
    EXPECT_GT(std::abs(glm::dot(t.LocalRotation(), RoomPrefab::RoomExit::rotationsByQuarters[node.rotation])), 1 - 1e-5f);
    EXPECT_EQ(room->SourceTemplate(), node.roomPrefab->SourceTemplate());
    // The spacing is part of the name. A main branch room from the template "Hall" on global level
    // 2 and local level 1 is "Hall - main  ;2 , 1".
    const std::string expectedName = room->SourceTemplate()->Name() +
                                     (node.mainBranch ? " - main  ;" : " - secondary  ;") +
                                     std::to_string(node.globalBranchLevel) + " , " +
                                     std::to_string(node.localBranchLevel);
    EXPECT_EQ(room->Owner().Name(), expectedName);
    // A rotated room's exits land on the layout's doorway points in the world.
    for (size_t e = 0; e < room->exits.size(); ++e) {
      // One point goes through the spawned transform, the other is worked out from the node, so
      // both must turn the room the same way. World and layout coordinates agree here because the
      // generator stands at the origin.
      const eng::Vec3 world = t.TransformPoint(room->exits[e].position);
      const eng::Vec2 plane = _g->DoorwayPoint(node, static_cast<int>(e));
      EXPECT_NEAR(world.x, plane.x, 1e-3f);
      EXPECT_NEAR(world.z, plane.y, 1e-3f);
    }

    // The two lists run in parallel: corridor i leads to child i. The sizes are asserted because
    // the loop uses one index for both.
    ASSERT_EQ(node.spawnedCorrdiors.size(), node.childNodes.size());
    for (size_t i = 0; i < node.childNodes.size(); ++i) {
      const Node& child = tree[static_cast<size_t>(node.childNodes[i])];
      const auto& record = node.spawnedCorrdiors[i];
      eng::SceneObject* corridor = record.instance.Get();
      ASSERT_NE(corridor, nullptr);
      EXPECT_EQ(corridor->Name(), "Corridor");
      // The exit's direction is stored for the unrotated room, so it has to be turned with the
      // parent before it can select a corridor template.
      EXPECT_EQ(record.direction, node.roomPrefab->exits[child.parentExitIndex].RotatedDirection(node.rotation));
      const eng::Vec2 a = _g->DoorwayPoint(node, child.parentExitIndex);
      const eng::Vec2 b = _g->DoorwayPoint(child, child.localExitIndex);
      // The corridor takes its height from the child's doorway, not from the middle of both. A
      // child at height 2 whose exit lies at 0.5 puts it at 2.5.
      const float y = child.globalHeight + child.roomPrefab->exits[child.localExitIndex].position.y;
      EXPECT_TRUE(Near(corridor->GetTransform().LocalPosition(), {(a.x + b.x) / 2, y, (a.y + b.y) / 2}));
      // The template of the parent exit's direction, in its own rotation.
      const eng::Template* expected = _g->CorridorTemplateFor(record.direction);
      ASSERT_NE(expected, nullptr);
      EXPECT_EQ(OwnPieces(*corridor), 3u);
      // The floor's proportions reveal which template was used: 6 units along x for directions on
      // the x axis, 6 along z for the others.
      EXPECT_EQ(corridor->GetTransform().Find("Floor")->LocalScale(),
                expected == _g->CorridorTemplateFor({1, 0}) || expected == _g->CorridorTemplateFor({-1, 0})
                    ? eng::Vec3(6, 0.5f, 4)
                    : eng::Vec3(4, 0.5f, 6));
      ++connections;
    }
  }
  EXPECT_EQ(rooms.size(), tree.size());
  EXPECT_EQ(connections, tree.size() - 1);
  EXPECT_EQ(_g->spawnedCorridors.size(), connections);
  // Together with the counts above, this shows that no stray object was left under the generator.
  EXPECT_EQ(LevelChildren(), tree.size() + connections);
}

TEST_F(LevelBuildTest, UsedDoorwaysLoseTheirPlugsAndUnusedOnesKeepThem) {
  Build(11);
  // Weak references, because the used pieces are destroyed before the list is read again. The flag
  // is kept here since a destroyed piece can no longer be traced to its exit.
  std::vector<std::pair<eng::Ref<eng::SceneObject>, bool>> pieces;  // piece, exit used
  int used = 0, unused = 0;
  for (const Node& node : _g->levelTree) {
    const RoomPrefab& room = *node.spawnedRoom;
    for (size_t e = 0; e < room.exits.size(); ++e) {
      const bool isUsed = ExitUsed(*_g, node, static_cast<int>(e));
      (isUsed ? used : unused) += 1;
      for (const auto& piece : room.exits[e].objectsToDelete) {
        ASSERT_NE(piece.Get(), nullptr) << room.Owner().Name() << " exit " << e;
        // Out of the world at once, so that a bake in the same frame walks through.
        EXPECT_EQ(piece->ActiveInHierarchy(), !isUsed) << room.Owner().Name() << " exit " << e;
        pieces.emplace_back(eng::Ref<eng::SceneObject>(piece.Get()), isUsed);
      }
    }
  }
  // Without at least one exit of both sorts, half of this test would pass without having checked
  // anything.
  ASSERT_GT(used, 0);
  ASSERT_GT(unused, 0);
  eng::Engine::Instance().RunFrame();
  // Compares two truth values, so it covers both directions: a used exit's piece must be gone and
  // an unused one's must still exist.
  for (const auto& [piece, isUsed] : pieces) EXPECT_EQ(piece.Get() == nullptr, isUsed);
}

TEST_F(LevelBuildTest, CleaningRemovesThePreviousLevelAndARebuildForTheSameSeedMatchesIt) {
  Build(23);
  const std::vector<std::string> first = Signature();
  ASSERT_FALSE(first.empty());
  // Collected before cleaning, which empties the very links that lead to these objects.
  std::vector<eng::Ref<eng::SceneObject>> old;
  for (const Node& node : _g->levelTree) old.emplace_back(&node.spawnedRoom->Owner());
  for (const auto& c : _g->spawnedCorridors) old.emplace_back(c.instance.Get());

  // Cleaning drops the spawned objects and the links to them but leaves the nodes, so the tree can
  // still be walked below.
  _g->CleanSpawnedObjects();
  EXPECT_TRUE(_g->spawnedCorridors.empty());
  for (const Node& node : _g->levelTree) {
    EXPECT_FALSE(node.spawnedRoom);
    EXPECT_TRUE(node.spawnedCorrdiors.empty());
  }
  // The objects can still be dereferenced here because destruction waits for the next frame.
  for (const auto& o : old) EXPECT_FALSE(o->ActiveSelf());  // gone from the world now
  eng::Engine::Instance().RunFrame();
  for (const auto& o : old) EXPECT_EQ(o.Get(), nullptr);
  EXPECT_EQ(LevelChildren(), 0u);

  // A new level replaces the old one without a cleaning call; the same seed gives the same objects.
  Build(99);
  const size_t otherCount = _g->GetTransform().ChildCount();
  Build(23);
  eng::Engine::Instance().RunFrame();
  EXPECT_EQ(LevelChildren(), _g->levelTree.size() + _g->spawnedCorridors.size());
  // Another level was built in between, so equality also shows that nothing of it leaks into the
  // next one for this seed.
  EXPECT_EQ(Signature(), first);
  EXPECT_GT(otherCount, 0u);
}

TEST_F(LevelBuildTest, RespawningKeepsTheRoomsAndTheirWavesAndRebuildsCorridorsPropsAndMinimap) {
  Build(23);
  eng::Engine::Instance().RunFrame();
  std::vector<RoomPrefab*> rooms;
  std::vector<size_t> waves;
  for (Node& node : _g->levelTree) {
    rooms.push_back(node.spawnedRoom.Get());
    waves.push_back(node.spawnedRoom->waves.size());
    // Set by hand, so that finding the state unknown after the respawn proves a reset and not
    // merely an untouched value.
    node.SetState(LevelPrefabSticher::RoomState::explored);
  }
  std::vector<eng::Ref<eng::SceneObject>> oldCorridors;
  std::vector<eng::Vec3> corridorPoints;
  for (const auto& c : _g->spawnedCorridors) {
    oldCorridors.emplace_back(c.instance.Get());
    // The position is copied because the corridor itself will be gone when it is compared.
    corridorPoints.push_back(c.instance->GetTransform().Position());
  }
  std::vector<eng::Ref<eng::SceneObject>> oldProps = _g->breakableObjects;
  // Breakable objects and room props are kept in separate lists, and a respawn has to replace
  // both.
  oldProps.insert(oldProps.end(), _g->roomProps.begin(), _g->roomProps.end());
  ASSERT_FALSE(oldCorridors.empty());
  ASSERT_FALSE(oldProps.empty());

  {
    eng::LogCapture quiet;
    _g->RespawnLevel();
  }
  eng::Engine::Instance().RunFrame();

  for (size_t i = 0; i < rooms.size(); ++i) {
    const Node& node = _g->levelTree[i];
    EXPECT_EQ(node.spawnedRoom.Get(), rooms[i]) << "room " << i << " was made anew";
    // Respawning must not stack new waves on top of the ones the room already has.
    EXPECT_EQ(node.spawnedRoom->waves.size(), waves[i]);
    EXPECT_EQ(node.State(), LevelPrefabSticher::RoomState::unknown);
  }
  for (const auto& o : oldCorridors) EXPECT_EQ(o.Get(), nullptr);
  for (const auto& o : oldProps) EXPECT_EQ(o.Get(), nullptr) << "a prop of the last spawn stayed";
  ASSERT_EQ(_g->spawnedCorridors.size(), corridorPoints.size());
  // Corridors have to come back in the same order, since the i-th new one is compared with the
  // i-th old position.
  for (size_t i = 0; i < corridorPoints.size(); ++i)
    EXPECT_TRUE(Near(_g->spawnedCorridors[i].instance->GetTransform().Position(), corridorPoints[i])) << "corridor " << i;
  EXPECT_FALSE(_g->breakableObjects.empty());
  EXPECT_EQ(LevelChildren(), _g->levelTree.size() + _g->spawnedCorridors.size());
}

TEST_F(LevelBuildTest, TheLevelBakesAndTheEndRoomCanBeWalkedToFromTheStart) {
  Build(11);
  const Node* end = nullptr;
  for (const Node& n : _g->levelTree)
    if (n.roomPrefab->roomType == RoomPrefab::RoomType::endroom) end = &n;
  ASSERT_NE(end, nullptr);
  const eng::Vec3 from = _g->levelTree[0].spawnedRoom->GetTransform().Position();
  const eng::Vec3 to = end->spawnedRoom->GetTransform().Position();
  eng::NavMeshHit hit;
  // No frame has run since Build, so the mesh must be ready by the end of this query. It therefore
  // comes before the checks of the bake's status and polygon count.
  ASSERT_TRUE(eng::NavMesh::SamplePosition(from, hit, 2));
  EXPECT_EQ(eng::NavMesh::LastBakeStatus(), eng::NavMeshBakeStatus::Success);
  EXPECT_GT(eng::NavMesh::PolygonCount(), 0);
  EXPECT_LT(std::abs(hit.position.y - from.y), 0.5f);  // on the floor, not on a wall top
  eng::NavMeshPath path;
  ASSERT_TRUE(eng::NavMesh::CalculatePath(from, to, path));
  // A path can also be found that stops short of its target, so the status is checked and not just
  // the return value.
  EXPECT_EQ(path.status, eng::NavMeshPathStatus::Complete);
  EXPECT_LT(glm::length(path.corners.back() - to), 0.5f);
}

TEST_F(LevelBuildTest, TheHeroStandsOnTheMeshInTheStartingRoom) {
  eng::SceneObject& hero = scene().CreateObject("Hero");
  // Placed far from the level and turned by 70 degrees, so that a change of position and a change
  // of rotation both show.
  hero.GetTransform().SetPositionAndRotation({500, 3, -200}, eng::Math::Euler(0, 70, 0));
  EXPECT_FALSE(_g->PlacePlayer(&hero.GetTransform()));  // no level yet: nothing moves
  EXPECT_TRUE(Near(hero.GetTransform().Position(), {500, 3, -200}));

  Build(11);
  EXPECT_FALSE(_g->PlacePlayer(nullptr));
  ASSERT_TRUE(_g->PlacePlayer(&hero.GetTransform()));
  const Node& start = _g->levelTree[0];
  const eng::Vec3 p = hero.GetTransform().Position();
  const Rect& r = start.roomRect;
  EXPECT_TRUE(p.x > r.xMin() && p.x < r.xMax() && p.z > r.yMin() && p.z < r.yMax()) << p.x << ", " << p.z;
  eng::NavMeshHit hit;
  // A reach of 0.1 is tight on purpose: the hero must stand on the mesh and not just near it.
  ASSERT_TRUE(eng::NavMesh::SamplePosition(p, hit, 0.1f));
  // The angle of the whole rotation is close to zero, so the initial 70 degree turn has been
  // reset.
  EXPECT_LT(glm::angle(hero.GetTransform().Rotation()), 1e-4f);
}

// --- the scene flow and the game manager ----------------------------------------------------

struct RecordingMusic final : MusicPlayer {
  // Keeps requests in order, repeats included, so a test can count how often music was asked for
  // as well as which clip.
  std::vector<const eng::AudioClip*> played;
  void PlayMusic(const eng::AudioClip* song) override { played.push_back(song); }
};

TEST_F(LevelBuildTest, TheFirstFrameBuildsTheLevelAndTheGameManagerHearsTheDungeonsEvents) {
  RecordingMusic music;
  MusicPlayer::SetCurrent(&music);
  // The clips stay empty because they are told apart by address alone.
  eng::AudioClip normal, boss;
  GameSetup setup;
  setup._audioSettings._normalMusic = eng::AssetRef<eng::AudioClip>(&normal);
  setup._audioSettings._bossMusic = eng::AssetRef<eng::AudioClip>(&boss);
  // Created outside the live scene, so the component can be given its setup before MakeLive starts
  // it.
  eng::SceneObject& holder = scene().CreateObject("GameManager", nullptr, false);
  GameManager& gm = holder.AddComponent<GameManager>();
  gm._setup = eng::AssetRef<GameSetup>(&setup);
  eng::LogCapture log;
  scene().MakeLive(holder);

  _g->regenerateOnStart = true;
  eng::Random::Seed(4);
  eng::Engine::Instance().RunFrame();
  // Reset before the assertions: a fatal one returns early, and the static pointer would then
  // outlive the local object it points to.
  MusicPlayer::SetCurrent(nullptr);
  ASSERT_EQ(_g->LastOutcome(), Outcome::generated);
  ASSERT_FALSE(_g->levelTree.empty());
  for (const Node& n : _g->levelTree) {
    ASSERT_TRUE(n.spawnedRoom);
    EXPECT_FALSE(n.spawnedRoom->Enabled());  // rooms wake when the hero enters
  }
  EXPECT_FLOAT_EQ(eng::Time::TimeScale(), 1.f);
  // Start: the dungeon started; then the built level was announced.
  ASSERT_EQ(music.played.size(), 2u);
  EXPECT_EQ(music.played[0], &normal);
  EXPECT_EQ(music.played[1], &normal);

  MusicPlayer::SetCurrent(&music);
  for (const Node& n : _g->levelTree)
    if (n.roomPrefab->roomType != RoomPrefab::RoomType::normal) {
      // The event is raised directly, so the manager's reaction is tested without walking a hero
      // through the rooms.
      _g->OnEnterRoom.Invoke(*n.spawnedRoom);
      EXPECT_TRUE(log.Contains("Enter room: " + n.spawnedRoom->Owner().Name()));
      EXPECT_EQ(music.played.back(), &boss);
    }
  _g->OnEnterRoom.Invoke(*_g->levelTree[0].spawnedRoom);
  EXPECT_EQ(music.played.back(), &normal);
  MusicPlayer::SetCurrent(nullptr);

  // Destroyed, the generator forwards nothing more.
  eng::Engine::Instance().DestroyImmediate(_g->Owner());
  // DestroyImmediate does not wait for a frame, so the shared instance has to be cleared by the
  // time it returns.
  EXPECT_EQ(LevelPrefabSticher::Instance(), nullptr);
}

TEST_F(LevelBuildTest, LayoutOnlyPlacesNothing) {
  _g->layoutOnly = true;
  Build(11);
  EXPECT_FALSE(_g->levelTree.empty());
  EXPECT_EQ(LevelChildren(), 0u);
  EXPECT_TRUE(_g->spawnedCorridors.empty());
  // With no geometry placed, a bake would have nothing to work on, so none may be waiting.
  EXPECT_FALSE(eng::NavMesh::BakePending());
}

}  // namespace
}  // namespace dungeon::test
