/*
 * Puts small scenes through whole frames with a renderer that draws no pixels, and checks what
 * each frame leaves behind: queued items and batches, draw-call counts, the overlay and logged
 * messages. A test builds its objects, calls Frames(1) to let the render system fill the queue,
 * then reads LastQueue, LastFrameStats or LastOverlay. Those describe the latest frame, so a read
 * has to come after the frame it is about. Tests that expect meshes or decals add a camera first.
 */
#include "RenderFixture.h"

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/DecalRenderer.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderQueue.h"
#include "engine/render/SpellIndicator.h"

#include <filesystem>
#include <unistd.h>

namespace eng::test {
namespace {

class NullRendererTest : public RenderTest {
 protected:
  void AddCamera() {
    auto& cam = Object("Camera", {0, 10, -8}).AddComponent<Camera>();
    cam.GetTransform().LookAt({0, 0, 0});
  }
};

TEST_F(NullRendererTest, TexturesAreRememberedBySize) {
  const uint8_t pixels[2 * 3 * 4] = {};
  const TextureId a = renderer->CreateTexture(2, 3, pixels, true);
  const TextureId b = renderer->CreateTexture(8, 8, nullptr, false);
  EXPECT_NE(a, 0u);
  EXPECT_NE(a, b);
  int w = 0, h = 0;
  ASSERT_TRUE(renderer->TextureSize(a, w, h));
  EXPECT_EQ(w, 2);
  EXPECT_EQ(h, 3);
  EXPECT_TRUE(renderer->TextureSize(0, w, h)) << "texture 0 (white) always exists";
  renderer->DestroyTexture(a);
  EXPECT_FALSE(renderer->TextureSize(a, w, h));
  {
    LogCapture log;
    // The region starts at 6 and is 4 wide, so it would end at 10 in a texture of 8. The array
    // holds 24 bytes, fewer than a 4x4 update of four-byte pixels needs, so the refusal has to
    // come before any pixel is read.
    renderer->UpdateTexture(b, 6, 6, 4, 4, pixels);
    EXPECT_TRUE(log.Contains("outside texture"));
    EXPECT_EQ(renderer->CreateTexture(0, 4, nullptr, true), 0u);
  }
}

// No camera is added, so the overlay has to be drawn without one. One quad goes in before the
// frame and one from the handler during it; finding texture 5 at index 1 shows that the handler
// appends after what was already there.
TEST_F(NullRendererTest, OverlayIsDrawnOnceInOrderAndKeptForReading) {
  renderer->Overlay().quads.push_back({0, 0, 10, 10});
  renderer->OnBuildOverlay.Subscribe([](DrawList2D& list) {
    Quad2D q{20, 20, 30, 30};
    q.texture = 5;
    list.quads.push_back(q);
  });
  Frames(1);
  ASSERT_EQ(renderer->LastOverlay().quads.size(), 2u);
  EXPECT_EQ(renderer->LastOverlay().quads[1].texture, 5u);
  EXPECT_TRUE(renderer->Overlay().quads.empty()) << "the overlay is cleared once drawn";
  EXPECT_EQ(renderer->LastFrameStats().overlayDrawCalls, 2) << "two textures, two runs";
  EXPECT_EQ(renderer->PresentedFrames(), 1);
}

// Neither renderer sets a texture, and tile and colour travel with the vertices, so 400 blobs and
// 100 splats can share one batch: 500 quads of 6 indices, 3000 in all.
TEST_F(NullRendererTest, FiveHundredDecalsCostOneDrawCall) {
  AddCamera();
  auto& shadows = Object("Blobs").AddComponent<DecalRenderer>();
  auto& splats = Object("Splats").AddComponent<DecalRenderer>();
  splats._clearEachFrame = false;
  for (int i = 0; i < 400; ++i) shadows.Draw({i * 0.1f, 0, 0}, 1, 1, 0, {0, 0, 0, 128});
  for (int i = 0; i < 100; ++i) splats.Draw({0, 0, i * 0.1f}, 0.5f, 0.5f, i % 4, {200, 0, 0, 255});
  Frames(1);
  const FrameStats& s = renderer->LastFrameStats();
  EXPECT_EQ(s.decals, 500);
  EXPECT_EQ(s.decalDrawCalls, 1);
  EXPECT_EQ(s.drawCalls, 1) << "nothing else is in the scene";
  ASSERT_EQ(renderer->LastQueue().batches.size(), 1u);
  EXPECT_EQ(renderer->LastQueue().batches[0].indices.size(), 500u * 6);

  // Blob shadows are drawn per frame; splats stay.
  EXPECT_EQ(shadows.Count(), 0u);
  EXPECT_EQ(splats.Count(), 100u);
  Frames(1);
  EXPECT_EQ(renderer->LastFrameStats().decals, 100);
}

TEST_F(NullRendererTest, BatchesReusedFromEarlierFramesStartEmpty) {
  AddCamera();
  auto& blobs = Object("Blobs").AddComponent<DecalRenderer>();
  // The counts fall, stay at zero and rise again, so leftovers from an earlier frame would show.
  // After the frame with 5 decals comes one with 1, which has to hold 4 vertices and 6 indices,
  // not 20 and 30.
  for (int count : {3, 0, 0, 2, 5, 1}) {
    SCOPED_TRACE(count);
    for (int i = 0; i < count; ++i) blobs.Draw({i * 0.1f, 0, 0}, 1, 1, 0, {0, 0, 0, 128});
    Frames(1);
    const RenderQueue& q = renderer->LastQueue();
    ASSERT_EQ(q.batches.size(), count ? 1u : 0u) << "a batch left empty is dropped";
    if (!count) continue;
    EXPECT_EQ(q.batches[0].indices.size(), size_t(count) * 6);
    EXPECT_EQ(q.batches[0].vertices.size(), size_t(count) * 4);
    EXPECT_EQ(q.batches[0].primitives, count);
  }
}

TEST_F(NullRendererTest, DecalQuadsLieOnTheGroundWithTheirTileAndColour) {
  AddCamera();
  auto& d = Object("Splats").AddComponent<DecalRenderer>();
  d._texture = "missing-atlas.png";  // only changes the tile mapping here
  d._clearEachFrame = false;
  d._capacity = 2;
  {
    LogCapture log;
    d.Draw({1, 0.1f, 2}, 2, 4, 3, {10, 20, 30, 40});
    Frames(1);
    EXPECT_TRUE(log.Contains("missing-atlas.png")) << "a missing texture is reported with its name";
  }
  const GeometryBatch& b = renderer->LastQueue().batches.at(0);
  ASSERT_EQ(b.vertices.size(), 4u);
  Vec3 lo(1e9f), hi(-1e9f);
  Vec2 uvLo(1e9f), uvHi(-1e9f);
  for (const BatchVertex& v : b.vertices) {
    lo = glm::min(lo, v.position);
    hi = glm::max(hi, v.position);
    uvLo = glm::min(uvLo, v.uv);
    uvHi = glm::max(uvHi, v.uv);
    EXPECT_EQ(v.color, (Color32{10, 20, 30, 40}));
  }
  EXPECT_FLOAT_EQ(lo.y, 0.1f);
  EXPECT_FLOAT_EQ(hi.y, 0.1f);
  EXPECT_FLOAT_EQ(hi.x - lo.x, 2);
  EXPECT_FLOAT_EQ(hi.z - lo.z, 4);
  // Tile 3 of a 2x2 atlas is the bottom-right quarter (v runs upwards).
  EXPECT_FLOAT_EQ(uvLo.x, 0.5f);
  // Tile 3 is column 1, row 1 counted from the top: u runs from 0.5 to 1 and v from 0 to 0.5, so
  // the lowest u and the highest v are both 0.5.
  EXPECT_FLOAT_EQ(uvHi.y, 0.5f);

  // A full persistent renderer replaces its oldest decal.
  d.Draw({5, 0, 0}, 1, 1, 0, {});
  // The decal at x = 1 sits in slot 0 and x = 5 has taken slot 1. This one overwrites slot 0, the
  // oldest, so Decals() is in slot order and not in order of age.
  d.Draw({6, 0, 0}, 1, 1, 0, {});
  ASSERT_EQ(d.Count(), 2u);
  EXPECT_FLOAT_EQ(d.Decals()[0].position.x, 6);
  EXPECT_FLOAT_EQ(d.Decals()[1].position.x, 5);
}

TEST_F(NullRendererTest, HiddenRenderersAndInactiveObjectsAreNotDrawn) {
  AddCamera();
  auto& a = Object("A").AddComponent<MeshRenderer>();
  a._mesh = MeshRenderer::Box;
  auto& b = Object("B", {2, 0, 0}).AddComponent<MeshRenderer>();
  b._mesh = MeshRenderer::Sphere;
  Frames(1);
  EXPECT_EQ(renderer->LastFrameStats().meshItems, 2);
  a.SetVisible(false);
  EXPECT_FALSE(a.Visible());
  Frames(1);
  EXPECT_EQ(renderer->LastFrameStats().meshItems, 1);
  b.Owner().SetActive(false);
  Frames(1);
  EXPECT_EQ(renderer->LastFrameStats().meshItems, 0);
  a.SetVisible(true);
  Frames(1);
  ASSERT_EQ(renderer->LastQueue().opaque.size(), 1u);
  EXPECT_EQ(renderer->LastQueue().opaque[0].mesh, a.GetMesh());
}

TEST_F(NullRendererTest, OnlyWhatTheCameraSeesOrIsShadedByIsQueued) {
  AddCamera();  // at (0, 10, -8) looking at the origin
  auto& sunObj = Object("Sun");
  // At 45 degrees a shadow lands as far along +x as its caster is high. From x = -40 and height 35
  // it reaches the ground near x = -5, in view; from x = 40 it lands near x = 75, out of view.
  sunObj.GetTransform().SetForward({1, -1, 0});  // light slanting towards +x, down at 45 degrees
  sunObj.AddComponent<Light>()._shadows = true;
  struct Case {
    const char* name;
    Vec3 position;
    bool castShadows;
    bool queued;
  };
  const Case cases[] = {
      {"at the focus", {0, 0, 0}, true, true},
      {"far to the side", {300, 0, 0}, true, false},
      {"behind the camera", {0, 10, -40}, false, false},
      // Its shadow falls further away from the view.
      {"high up out of view, downwind", {40, 35, 0}, true, false},
      // Its shadow falls near the middle of the view.
      {"high up out of view, upwind", {-40, 35, 0}, true, true},
      {"the same, casting no shadow", {-40, 35, 0}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto& r = Object(c.name, c.position).AddComponent<MeshRenderer>();
    r._mesh = MeshRenderer::Box;
    r._castShadows = c.castShadows;
    Frames(1);
    EXPECT_EQ(renderer->LastQueue().opaque.size(), c.queued ? 1u : 0u) << c.name;
    // Objects stay in the scene between cases, so each box is switched off; otherwise the visible
    // ones would be counted again.
    r.Owner().SetActive(false);
  }
}

TEST_F(NullRendererTest, APartMovedOutOfViewWithItsParentIsLeftOut) {
  AddCamera();
  auto& body = Object("Body");
  SceneObject& arm = scene().CreateObject("Arm", &body.GetTransform());
  arm.GetTransform().SetLocalPosition({0.5f, 1, 0});
  arm.AddComponent<MeshRenderer>()._mesh = MeshRenderer::Box;
  // The body jumps in and out of view, so in the last three steps a matrix kept from the frame
  // before would give the wrong answer. At 400 the arm belongs at x = 400.5, but its old matrix
  // still says 0.5.
  for (const float x : {0.f, 400.f, 2.f, -400.f}) {
    body.GetTransform().SetPosition({x, 0, 0});  // the arm's world matrix is stale now
    Frames(1);
    EXPECT_EQ(renderer->LastQueue().opaque.size(), std::abs(x) < 100 ? 1u : 0u) << "body at " << x;
  }
}

TEST_F(NullRendererTest, SharedMaterialsAreSharedAndInstancesAreOwn) {
  AddCamera();
  auto stone = std::make_shared<Material>();
  stone->_color = {0.5f, 0.5f, 0.5f, 1};
  auto moss = std::make_shared<Material>();
  auto& a = Object("A").AddComponent<MeshRenderer>();
  auto& b = Object("B").AddComponent<MeshRenderer>();
  a._mesh = b._mesh = MeshRenderer::Box;
  a.SetSharedMaterials({stone, moss});
  b.SetSharedMaterials({stone});
  EXPECT_EQ(a.SharedMaterials()[0], b.SharedMaterials()[0]);
  stone->_color.r = 1;
  EXPECT_EQ(b.SharedMaterial()->_color.r, 1);

  // An instance changes one renderer only, and the shared one stays untouched.
  a.GetMaterial().SetTextureOffset("_MainTex", {0.25f, 0});
  a.GetMaterial().SetTextureOffset("_BumpMap", {0.25f, 0});
  // GetMaterial put the instance in a's slot, so even SharedMaterials now returns it instead of
  // stone. b still uses stone, which is why the two boxes cost two draw calls below.
  EXPECT_NE(a.SharedMaterials()[0], stone);
  EXPECT_EQ(stone->_offset, Vec2(0));
  EXPECT_EQ(a.GetMaterial().GetTextureOffset("_BumpMap"), Vec2(0.25f, 0));
  EXPECT_EQ(&a.GetMaterial(), a.Materials()[0].get()) << "the instance is made once";

  // The box has one submesh: the last slot is not used; a two-submesh mesh would use it.
  Frames(1);
  const auto& opaque = renderer->LastQueue().opaque;
  ASSERT_EQ(opaque.size(), 2u);
  EXPECT_EQ(renderer->LastFrameStats().drawCalls, 2) << "different materials do not batch";
}

TEST_F(NullRendererTest, IdenticalMeshesBatchAndShadowsCanBeSwitchedOff) {
  AddCamera();
  auto& sunObj = Object("Sun");
  sunObj.GetTransform().SetEulerAngles({50, 30, 0});
  Light& sun = sunObj.AddComponent<Light>();
  // Ten columns by five rows: the integer division gives the row, so box 37 is in column 7, row 3,
  // at x = 3.1 and z = 1.6.
  for (int i = 0; i < 50; ++i) {
    auto& r = Object("Box", {(i % 10) * 1.3f - 6, 0, (i / 10) * 1.2f - 2}).AddComponent<MeshRenderer>();
    r._mesh = MeshRenderer::Box;
    r._color = {0.2f, 0.6f, 0.2f, 1};
  }
  auto& glass = Object("Glass").AddComponent<MeshRenderer>();
  glass._mesh = MeshRenderer::Box;
  glass._color = {1, 1, 1, 0.5f};

  struct Case {
    bool lightShadows, rendererShadows;
    int shadowCalls;
  };
  // Shadows need both switches on, and each of the later rows turns one off. Both are set in every
  // row, so nothing carries over from the row before. The total is 3 calls with shadows and 2
  // without.
  for (const Case& c : {Case{true, true, 1}, Case{false, true, 0}, Case{true, false, 0}}) {
    sun.SetShadows(c.lightShadows);
    renderer->SetShadowsEnabled(c.rendererShadows);
    Frames(1);
    const FrameStats& s = renderer->LastFrameStats();
    EXPECT_EQ(s.shadowDrawCalls, c.shadowCalls) << c.lightShadows << c.rendererShadows;
    // 50 boxes in one instanced call, the transparent one alone, plus the shadow pass.
    EXPECT_EQ(s.drawCalls, 2 + c.shadowCalls);
    EXPECT_EQ(s.meshItems, 51);
  }
  EXPECT_EQ(renderer->LastQueue().transparent.size(), 1u);
}

TEST_F(NullRendererTest, SpellIndicatorFillGrowsWithProgress) {
  AddCamera();
  auto& ind = Object("Indicator", {3, 0, 0}).AddComponent<SpellIndicator>();
  ind._radius = 2;
  struct Case {
    float progress;
    float expected;  // fill radius
  };
  // Progress is limited to 0..1 and scales the radius of 2: 0.5 gives 1, while 7 stops at 2 and -1
  // at 0.
  for (const Case& c : {Case{0, 0}, Case{0.5f, 1}, Case{1, 2}, Case{7, 2}, Case{-1, 0}}) {
    ind.SetProgress(c.progress);
    Frames(1);
    const GeometryBatch& b = renderer->LastQueue().batches.at(0);
    const Color32 fill = ToColor32(ind._fillColor);
    float radius = 0;
    // The fill is told from the rest of the indicator by its colour, and its radius is the
    // distance to the farthest such vertex, ignoring height. If none is found it stays 0, as zero
    // progress expects.
    for (const BatchVertex& v : b.vertices)
      if (v.color == fill) radius = std::max(radius, Math::Distance(v.position, {3, v.position.y, 0}));
    EXPECT_NEAR(radius, c.expected, 1e-4f) << c.progress;
    EXPECT_EQ(renderer->LastFrameStats().drawCalls, 1);
  }
}

// A blank file would pass for a picture of the game; the request fails and writes nothing.
TEST_F(NullRendererTest, ScreenshotIsRefusedAndWritesNoFile) {
  const auto path = std::filesystem::temp_directory_path() / ("kf-null-shot-" + std::to_string(::getpid()) + ".png");
  LogCapture log;
  system.RequestScreenshot(path.string());
  // The request is dealt with during this frame. Refusal also ends it: it is not left pending for
  // another try.
  Frames(1);
  EXPECT_FALSE(system.LastScreenshotOk());
  EXPECT_FALSE(system.ScreenshotPending());
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_TRUE(log.Contains("draws no pixels"));
}

}  // namespace
}  // namespace eng::test
