#include "core/SandboxMarker.h"

#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/input/TouchInputRig.h"
#include "engine/render/DecalRenderer.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/RenderSystem.h"
#include "support/EngineFixture.h"

#include <functional>
#include <vector>

namespace {

using eng::Key;
using eng::Vec3;

class SandboxMarkerTest : public eng::test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    input.AddSource(&script);
    engine().AddSystem(&input);
    rig = &scene().CreateObject("TouchRig").AddComponent<eng::TouchInputRig>();

    eng::SceneObject& root = scene().CreateObject("Marker", nullptr, false);
    blobs = &scene().CreateObject("Blobs", &root.GetTransform(), false).AddComponent<eng::DecalRenderer>();
    splats = &scene().CreateObject("Splats", &root.GetTransform(), false).AddComponent<eng::DecalRenderer>();
    splats->_clearEachFrame = false;
    marker = &root.AddComponent<SandboxMarker>();
    marker->_speed = 4;
    marker->_areaMin = {-2, -3};
    marker->_areaMax = {2, 3};
    marker->_blobShadows = blobs;
    marker->_splats = splats;
    marker->_splatSpacing = 1;
    root.GetTransform().SetPosition({0.5f, 0, -0.5f});
    scene().MakeLive(root);
  }
  void TearDown() override {
    engine().RemoveSystem(&input);
    EngineTest::TearDown();
  }
  Vec3 Position() const { return marker->GetTransform().Position(); }
  // Runs frames until `seconds` of game time have passed.
  void Seconds(float seconds) { Frames(static_cast<int>(seconds * 60 + 0.5f)); }

  eng::InputSystem input;
  eng::ScriptedInputSource script;
  eng::TouchInputRig* rig = nullptr;
  eng::DecalRenderer* blobs = nullptr;
  eng::DecalRenderer* splats = nullptr;
  SandboxMarker* marker = nullptr;
};

struct MoveCase {
  const char* source;
  std::function<void(eng::ScriptedInputSource&, eng::TouchInputRig&)> hold;
  Vec3 direction;  // on the x/z plane
};

TEST_F(SandboxMarkerTest, EverySourceOfTheRigMovesItOnTheFloorAtItsSpeed) {
  const MoveCase cases[] = {
      {"D", [](auto& s, auto&) { s.PressKey(Key::D); }, {1, 0, 0}},
      {"W", [](auto& s, auto&) { s.PressKey(Key::W); }, {0, 0, 1}},
      {"left arrow", [](auto& s, auto&) { s.PressKey(Key::LeftArrow); }, {-1, 0, 0}},
      {"down arrow", [](auto& s, auto&) { s.PressKey(Key::DownArrow); }, {0, 0, -1}},
      {"scripted axis", [](auto& s, auto&) { s.SetAxis("Vertical", 1); }, {0, 0, 1}},
      // What the on-screen stick reports while dragged.
      {"touch stick", [](auto&, auto& r) { r.SetTouchAxis("Horizontal", -1); }, {-1, 0, 0}},
      // A diagonal is no faster than a straight line.
      {"W and D", [](auto& s, auto&) { s.PressKey(Key::W); s.PressKey(Key::D); }, {0.70710678f, 0, 0.70710678f}},
  };
  for (const MoveCase& c : cases) {
    SCOPED_TRACE(c.source);
    script.ReleaseAll();
    rig->SetTouchAxis("Horizontal", 0);
    rig->SetTouchAxis("Vertical", 0);
    Seconds(1);  // the keyboard axis eases back to rest
    c.hold(script, *rig);
    Seconds(0.5f);  // the keyboard axis eases in over its first third of a second
    marker->GetTransform().SetPosition({0, 0, 0});
    Seconds(0.25f);
    const Vec3 moved = Position();
    EXPECT_NEAR(moved.x, c.direction.x * 1, 0.05f);
    EXPECT_NEAR(moved.z, c.direction.z * 1, 0.05f);
    EXPECT_FLOAT_EQ(moved.y, 0);
    // It turns to face where it goes.
    EXPECT_NEAR(glm::dot(marker->GetTransform().Forward(), c.direction), 1, 1e-3f);
  }
}

TEST_F(SandboxMarkerTest, StaysInsideItsAreaAndStandsStillWithoutInput) {
  Seconds(1);
  EXPECT_EQ(Position(), (Vec3{0.5f, 0, -0.5f}));

  const struct {
    Key a, b;
    float x, z;
  } corners[] = {{Key::D, Key::W, 2, 3}, {Key::A, Key::S, -2, -3}, {Key::RightArrow, Key::DownArrow, 2, -3}};
  for (const auto& c : corners) {
    script.ReleaseAll();
    script.PressKey(c.a);
    script.PressKey(c.b);
    Seconds(4);  // far more than the area is wide
    EXPECT_FLOAT_EQ(Position().x, c.x);
    EXPECT_FLOAT_EQ(Position().z, c.z);
  }

  // A marker placed outside its area is brought in when it starts.
  eng::SceneObject& stray = scene().CreateObject("Stray", nullptr, false);
  stray.GetTransform().SetPosition({9, 1, -9});
  auto& strayMarker = stray.AddComponent<SandboxMarker>();
  strayMarker._areaMin = {-2, -3};
  strayMarker._areaMax = {2, 3};
  scene().MakeLive(stray);
  script.ReleaseAll();
  Frames(1);
  EXPECT_EQ(stray.GetTransform().Position(), (Vec3{2, 1, -3}));
}

TEST_F(SandboxMarkerTest, SwitchedOffRigMeansNoMovement) {
  rig->Owner().SetActive(false);
  script.PressKey(Key::D);
  Seconds(1);
  EXPECT_EQ(Position(), (Vec3{0.5f, 0, -0.5f}));
}

TEST_F(SandboxMarkerTest, PaintsABlobShadowUnderItselfAndSplatsAlongItsPath) {
  // Drawn frames drop the blob shadows of the frame, as in the game.
  eng::NullRenderer renderer(540, 960);
  eng::Renderer::SetCurrent(&renderer);
  struct Unset {
    ~Unset() { eng::Renderer::SetCurrent(nullptr); }
  } unset;
  eng::RenderSystem render;
  engine().AddSystem(&render);  // the fixture's reset takes it off again
  marker->_startSplats = {{1, 2, 0.5f, 30}};
  Frames(1);  // starts
  ASSERT_EQ(splats->Count(), 1u);
  EXPECT_NEAR(splats->Decals()[0].position.x, 1, 1e-6);
  EXPECT_NEAR(splats->Decals()[0].position.z, 2, 1e-6);
  EXPECT_FLOAT_EQ(splats->Decals()[0].width, 0.5f);

  script.PressKey(Key::W);
  Seconds(1.5f);  // about 4.4 units from -0.5 with the ease-in; the area ends at z = 3
  // The last drawn frame held one blob shadow, at the marker, besides the splats.
  std::vector<Vec3> centres;
  for (const eng::GeometryBatch& b : renderer.LastQueue().batches)
    if (b.kind == eng::BatchKind::Decals)
      for (size_t v = 0; v + 3 < b.vertices.size(); v += 4)
        centres.push_back((b.vertices[v].position + b.vertices[v + 1].position + b.vertices[v + 2].position +
                           b.vertices[v + 3].position) * 0.25f);
  ASSERT_EQ(centres.size(), 1 + splats->Count());
  int atMarker = 0;
  for (const Vec3& c : centres) atMarker += glm::length(c - Vec3{Position().x, c.y, Position().z}) < 1e-4f;
  EXPECT_EQ(atMarker, 1) << "the blob shadow";
  EXPECT_EQ(blobs->Count(), 0u) << "blob shadows are dropped once drawn";
  // 3.5 units travelled before the edge at z = 3: a splat after each whole unit.
  ASSERT_EQ(splats->Count(), 1u + 3u);
  for (size_t i = 1; i < splats->Count(); ++i) {
    EXPECT_NEAR(splats->Decals()[i].position.x, 0.5f, 1e-5);
    EXPECT_NEAR(splats->Decals()[i].position.z, -0.5f + static_cast<float>(i), 0.1f);
  }
  // Pushing against the edge travels nothing, so it drops no more.
  Seconds(1);
  EXPECT_EQ(splats->Count(), 4u);
}

}  // namespace
