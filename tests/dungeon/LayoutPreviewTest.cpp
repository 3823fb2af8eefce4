/*
 * Runs the layout preview in a scene with a camera and scripted keys, then compares what it drew
 * with the tree its generator holds. A simulated frame makes the preview draw for the first time;
 * key taps or direct Generate calls then replace that drawing. Expected numbers are worked out
 * from levelTree, so most checks do not depend on which rooms a seed yields. Node order ties the
 * two sides together: Room object i is compared with node i, and corridor strips are walked parent
 * by parent, child by child.
 */
#include "DungeonFixture.h"

#include "dungeon/LayoutDump.h"
#include "dungeon/LayoutPreview.h"
#include "engine/core/Random.h"
#include "engine/assets/Template.h"
#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"

#include <nlohmann/json.hpp>

#include <sstream>

namespace dungeon::test {
namespace {

using LevelGeneration::LayoutPreview;
using RoomKind = LayoutPreview::RoomKind;

// Holds the input system and its scripted source as plain members, while the engine is given their
// addresses. The registration therefore has to end before the fixture is destroyed.
class LayoutPreviewTest : public ShippedDungeonTest {
 protected:
  void SetUp() override {
    ShippedDungeonTest::SetUp();
    engine().AddSystem(&input);
    input.AddSource(&script);
    eng::SceneObject& cam = scene().CreateObject("Main Camera");
    cam.SetTag("MainCamera");
    // Pitched by 90 degrees from 60 units up, the camera starts out looking straight down, so the
    // layout plane faces it.
    cam.GetTransform().SetPositionAndRotation({0, 60, 0}, eng::Math::Euler({90, 0, 0}));
    camera = &cam.AddComponent<eng::Camera>();
  }
  void TearDown() override {
    // Comes before the base teardown, while both the engine and the input member still exist.
    engine().RemoveSystem(&input);
    ShippedDungeonTest::TearDown();
  }

  // A preview that has drawn its first layout.
  LayoutPreview& Preview(int level = 1) {
    // The level is set between adding the component and running the frame, because the first
    // drawing is made in that frame and has to see it.
    LayoutPreview& p = scene().CreateObject("Layout").AddComponent<LayoutPreview>();
    p._level = level;
    Frames(1);
    return p;
  }
  // The frame belongs to the tap: the key is read and the new layout drawn before the caller's
  // next line looks at the preview.
  void Tap(eng::Key key) {
    script.TapKey(key);
    Frames(1);
  }
  // Searches direct children alone and keeps their order, which lets tests match the result to
  // levelTree by index. The list is empty if no name matches.
  static std::vector<eng::SceneObject*> Named(const eng::SceneObject& parent, const char* name) {
    std::vector<eng::SceneObject*> out;
    for (eng::Transform* t : parent.GetTransform().Children())
      if (t->Owner().Name() == name) out.push_back(&t->Owner());
    return out;
  }
  // Copies the rectangles, so a list taken before a regeneration can still be compared after the
  // generator has replaced its tree.
  static std::vector<LevelGeneration::Rect> Rects(const LayoutPreview& p) {
    std::vector<LevelGeneration::Rect> out;
    for (const Node& n : p.Generator()->levelTree) out.push_back(n.roomRect);
    return out;
  }

  eng::InputSystem input;
  eng::ScriptedInputSource script;
  eng::Camera* camera = nullptr;
  // Captures the log for the whole life of a test; the test with the unsuitable template searches
  // it for the message.
  eng::LogCapture quiet;
};

TEST_F(LayoutPreviewTest, DrawsOneSlabPerRoomAndOneStripPerCorridorFramedByTheCamera) {
  LayoutPreview& p = Preview();
  ASSERT_NE(p.Generator(), nullptr);
  const auto& tree = p.Generator()->levelTree;
  ASSERT_GE(tree.size(), 7u);
  ASSERT_NE(p.Drawing(), nullptr);
  const std::vector<eng::SceneObject*> rooms = Named(*p.Drawing(), "Room");
  const std::vector<eng::SceneObject*> strips = Named(*p.Drawing(), "Corridor");
  // The preview's own counter and the objects found in the scene are checked separately, so
  // neither can drift from the tree unnoticed.
  EXPECT_EQ(p.SlabCount(), tree.size());
  ASSERT_EQ(rooms.size(), tree.size());
  EXPECT_EQ(strips.size(), tree.size() - 1);  // a tree: every room but the start hangs by one corridor
  EXPECT_EQ(p.StripCount(), strips.size());

  // Slabs stand on the footprints (plane y is world z) in the colour of their kind.
  for (size_t i = 0; i < tree.size(); ++i) {
    const eng::Vec3 at = rooms[i]->GetTransform().Position();
    EXPECT_NEAR(at.x, tree[i].roomRect.center().x, 1e-3f) << i;
    EXPECT_NEAR(at.z, tree[i].roomRect.center().y, 1e-3f) << i;
    const eng::MeshRenderer* r = rooms[i]->GetComponent<eng::MeshRenderer>();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->_mesh, eng::MeshRenderer::Box);
    // Both sides use KindOf, so this shows that slab i was painted for node i. Whether the kind
    // itself is right is tested in RoomsAreDrawnByKind.
    EXPECT_EQ(r->_color, LayoutPreview::ColorOf(LayoutPreview::KindOf(*p.Generator(), i))) << i;
  }
  EXPECT_EQ(LayoutPreview::KindOf(*p.Generator(), 0), RoomKind::start);

  // The marker sits on the starting room and nowhere else.
  ASSERT_NE(p.StartMarker(), nullptr);
  const eng::Vec3 mark = p.StartMarker()->GetTransform().Position();
  EXPECT_NEAR(mark.x, tree[0].roomRect.center().x, 1e-3f);
  EXPECT_NEAR(mark.z, tree[0].roomRect.center().y, 1e-3f);
  // The marker has to be higher than the slab, or the slab would cover it when seen from above.
  EXPECT_GT(mark.y, rooms[0]->GetTransform().Position().y);

  // Each strip runs between the two doorways of its corridor.
  size_t s = 0;
  // The counter s runs on across parents, so strips must have been created in node order and,
  // within a node, in childNodes order.
  for (size_t i = 0; i < tree.size(); ++i)
    for (const int32_t child : tree[i].childNodes) {
      ASSERT_LT(s, strips.size());
      const eng::Vec2 from = p.Generator()->DoorwayPoint(tree[i], tree[child].parentExitIndex);
      const eng::Vec2 to = p.Generator()->DoorwayPoint(tree[child], tree[child].localExitIndex);
      const eng::Vec3 at = strips[s]->GetTransform().Position();
      EXPECT_NEAR(at.x, (from.x + to.x) / 2, 1e-3f);
      EXPECT_NEAR(at.z, (from.y + to.y) / 2, 1e-3f);
      const eng::Bounds b = strips[s]->GetComponent<eng::MeshRenderer>()->WorldBounds();
      // A strip is longer than it is wide, so the larger horizontal side of its box is its length.
      // Doorways at (0, 2) and (0, 8) call for 6.
      EXPECT_NEAR(std::max(b.Size().x, b.Size().z), glm::length(to - from), 1e-2f);
      ++s;
    }

  // Every corner of every footprint is in view.
  for (const Node& n : tree)
    for (const eng::Vec2& c : {eng::Vec2(n.roomRect.xMin(), n.roomRect.yMin()), eng::Vec2(n.roomRect.xMax(), n.roomRect.yMax())}) {
      // The viewport spans 0 to 1 in x and y. The depth check is needed as well, since a point
      // behind the lens can still project into that range.
      const eng::Vec3 v = camera->WorldToViewportPoint({c.x, n.globalHeight, c.y});
      EXPECT_GT(v.x, 0);
      EXPECT_LT(v.x, 1);
      EXPECT_GT(v.y, 0);
      EXPECT_LT(v.y, 1);
      EXPECT_GT(v.z, camera->NearClipPlane());
    }
}

TEST_F(LayoutPreviewTest, TheFirstDrawingIsTheRunsSeedThenRegenerateDrawsANewOneAndNextLevelGoesDeeper) {
  eng::Random::Seed(9);  // as --seed 9 does
  eng::Text& legend = scene().CreateObject("Legend").AddComponent<eng::Text>();
  LayoutPreview& p = scene().CreateObject("Layout").AddComponent<LayoutPreview>();
  // Has to be set before the first frame for the legend to be there from the start. Other tests
  // leave it unset, so drawing must work without one.
  p._legend = &legend;
  Frames(1);
  const uint32_t firstSeed = p.Seed();
  EXPECT_EQ(firstSeed, 9u);
  const auto firstRects = Rects(p);
  EXPECT_EQ(p.Level(), 1);

  Tap(eng::Key::R);
  EXPECT_NE(p.Seed(), firstSeed);
  EXPECT_EQ(p.Level(), 1);
  // A new seed number alone would not show that the generator had used it, so the rectangles are
  // compared too.
  EXPECT_NE(Rects(p), firstRects);
  // The previous drawing is gone: the scene holds one drawing with the new layout's slabs.
  int drawings = 0;
  // Each comparison adds 0 or 1. No further frame runs after the tap, so the old drawing must have
  // left the hierarchy within that same frame.
  for (eng::Transform* t : p.GetTransform().Children()) drawings += t->Owner().Name() == "Drawing";
  EXPECT_EQ(drawings, 1);
  EXPECT_EQ(Named(*p.Drawing(), "Room").size(), p.Generator()->levelTree.size());

  Tap(eng::Key::N);
  EXPECT_EQ(p.Level(), 2);
  EXPECT_EQ(p.Generator()->dungeonLevel, 2);
  EXPECT_EQ(p.SlabCount(), p.Generator()->levelTree.size());
  EXPECT_EQ(legend.GetText(), "R: regenerate, N: next level, level 2, seed " + std::to_string(p.Seed()) + "\n" +
                                  std::to_string(p.SlabCount()) + " rooms, " + std::to_string(p.StripCount()) +
                                  " corridors");
  const uint32_t seed = p.Seed();
  Frames(3);  // no key, no new drawing
  EXPECT_EQ(p.Level(), 2);
  EXPECT_EQ(p.Seed(), seed);
}

TEST_F(LayoutPreviewTest, TheSeedAndLevelShownReproduceTheLayoutDump) {
  LayoutPreview& p = Preview();
  ASSERT_TRUE(p.Generate(7, 5));
  std::ostringstream out;
  // The dump gets the preview's own iteration count, so both generators start from the same seed,
  // level and iterations.
  ASSERT_EQ(LevelGeneration::DumpLayout(out, 7, 5, p._iterations), 0);
  const nlohmann::json j = nlohmann::json::parse(out.str());
  const auto& tree = p.Generator()->levelTree;
  ASSERT_EQ(j["nodes"].size(), tree.size());
  for (size_t i = 0; i < tree.size(); ++i) {
    // Exact equality is intended: the same inputs must give the same floats, and the JSON text
    // must carry them without loss.
    EXPECT_EQ(j["nodes"][i]["rect"][0].get<float>(), tree[i].roomRect.x);
    EXPECT_EQ(j["nodes"][i]["rect"][1].get<float>(), tree[i].roomRect.y);
  }
}

// The kinds follow the shipped rooms' names, which say what each room is.
TEST_F(LayoutPreviewTest, RoomsAreDrawnByKind) {
  LayoutPreview& p = Preview();
  const struct { int level; RoomKind mustAppear; } cases[] = {{1, RoomKind::end}, {5, RoomKind::boss}};
  for (const auto& c : cases) {
    ASSERT_TRUE(p.Generate(11, c.level));
    const auto& tree = p.Generator()->levelTree;
    int appears = 0;
    // Starts at 1 because the first room counts as the start whatever template it came from.
    for (size_t i = 1; i < tree.size(); ++i) {
      const std::string path = tree[i].roomPrefab->SourceTemplate()->Path();
      RoomKind expected = RoomKind::normal;
      // Searching backwards from position 0 is a prefix test: "rooms/end_a.json" gives 0, while a
      // match further along gives npos.
      if (path.rfind("rooms/end_", 0) == 0) expected = RoomKind::end;
      if (path.rfind("rooms/boss_", 0) == 0) expected = RoomKind::boss;
      if (path.rfind("rooms/treasure_", 0) == 0) expected = RoomKind::treasure;
      if (path.rfind("rooms/statue_", 0) == 0) expected = RoomKind::statue;
      const RoomKind kind = LayoutPreview::KindOf(*p.Generator(), i);
      EXPECT_EQ(kind, expected) << path;
      appears += kind == c.mustAppear;
    }
    EXPECT_EQ(appears, 1) << "level " << c.level;
  }

  // A tutorial layout: only the training yard is a tutorial room, the others keep their kinds.
  LevelPrefabSticher& g = *p.GetComponentInChildren<LevelPrefabSticher>();
  // The tree of the last generated layout has to go first, or the four tutorial rooms would be
  // added behind it and the indices below would be wrong.
  g.ClearLevelTree();
  for (int i = 0; i < 4; ++i) g.AddTutorialRoom(i);
  ASSERT_EQ(g.levelTree.size(), 4u);
  EXPECT_EQ(LayoutPreview::KindOf(g, 0), RoomKind::start);
  EXPECT_EQ(LayoutPreview::KindOf(g, 1), RoomKind::tutorial);
  EXPECT_EQ(LayoutPreview::KindOf(g, 2), RoomKind::normal);
  EXPECT_EQ(LayoutPreview::KindOf(g, 3), RoomKind::end);

  // Every kind has its own colour.
  for (size_t a = 0; a < LayoutPreview::kKindCount; ++a)
    for (size_t b = a + 1; b < LayoutPreview::kKindCount; ++b)
      EXPECT_NE(LayoutPreview::ColorOf(static_cast<RoomKind>(a)), LayoutPreview::ColorOf(static_cast<RoomKind>(b)));
}

TEST_F(LayoutPreviewTest, ATemplateWithoutGeneratorDrawsNothingAndSaysSo) {
  LayoutPreview& p = scene().CreateObject("Layout").AddComponent<LayoutPreview>();
  eng::TemplateRef room;
  room.Set("rooms/junction.json", eng::Assets::LoadTemplate("rooms/junction.json"));
  // Replaces the generator template before the first frame reads it. The room template loads well,
  // so the failure comes from the missing component and not from a missing file.
  p._generator = room;
  Frames(1);
  EXPECT_TRUE(quiet.Contains("has no LevelPrefabSticher"));
  EXPECT_EQ(p.Generator(), nullptr);
  EXPECT_EQ(p.Drawing(), nullptr);
  EXPECT_EQ(p.SlabCount(), 0u);
}

}  // namespace
}  // namespace dungeon::test
