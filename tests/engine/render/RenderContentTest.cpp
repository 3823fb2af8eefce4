/*
 * Checks that render components written as JSON templates arrive in the scene with their field
 * values and can be drawn. Each test writes content files, loads them through Assets and
 * instantiates the result; problems gather in Assets::Errors() rather than stopping the load.
 * Files have to be written before they are loaded, and missing textures show up only when a frame
 * is drawn.
 */
#include "RenderFixture.h"

#include "engine/assets/Template.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/DecalRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderTypes.h"
#include "support/TempContent.h"

namespace eng::test {
namespace {

class RenderContentTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    // The templates name components by type, so the render types must be registered before a test
    // loads one.
    RegisterRenderTypes();
  }
  TempContent content;
};

TEST_F(RenderContentTest, TemplatesAuthorRenderComponentsAndShareMaterialFiles) {
  content.Write("materials/stone.json", R"({"_color": [0.5, 0.4, 0.3, 1], "_texture": "textures/stone.png",
                                          "_atlasColumns": 2, "_atlasTile": 1})");
  content.Write("crate.json", R"({"name": "Crate", "components": [
      {"type": "MeshRenderer", "_mesh": 1, "_size": [1, 2, 1], "_materials": ["materials/stone.json"], "_castShadows": false},
      {"type": "ParticleSystem", "_bursts": [{"_time": 0, "_count": 3}], "_sizeOverLife": [[0, 1, 0, 0], [1, 0, 0, 0]]},
      {"type": "DecalRenderer", "_clearEachFrame": false, "_atlasColumns": 4}]})");
  content.Write("view.json", R"({"name": "View", "position": [0, 8, -6], "rotation": [50, 0, 0],
      "components": [{"type": "Camera", "_fieldOfView": 45}]})");
  const Template* crate = Assets::LoadTemplate("crate.json");
  const Template* view = Assets::LoadTemplate("view.json");
  ASSERT_NE(crate, nullptr);
  ASSERT_NE(view, nullptr);
  SceneObject& a = Instantiate(*crate);
  // The quaternion takes w first, so this is the identity rotation.
  SceneObject& b = Instantiate(*crate, {3, 0, 0}, Quat(1, 0, 0, 0));
  Instantiate(*view);
  // The message is evaluated only when the assertion fails, so the first error is not read from an
  // empty list.
  ASSERT_TRUE(Assets::Errors().empty()) << Assets::Errors()[0];

  auto* ra = a.GetComponent<MeshRenderer>();
  auto* rb = b.GetComponent<MeshRenderer>();
  ASSERT_NE(ra, nullptr);
  EXPECT_EQ(ra->SharedMaterial(), rb->SharedMaterial()) << "one file, one shared material";
  EXPECT_FLOAT_EQ(ra->SharedMaterial()->_color.g, 0.4f);
  // The box is 2 high and centred on its origin, so its top is at 1.
  EXPECT_FLOAT_EQ(ra->GetMesh()->BoundsMax().y, 1);
  EXPECT_EQ(Camera::Main()->_fieldOfView, 45);
  EXPECT_EQ(a.GetComponent<ParticleSystem>()->_bursts.at(0)._count, 3);

  // The texture file is missing: drawing reports it by name and keeps the plain colour.
  LogCapture log;
  Frames(1);
  EXPECT_TRUE(log.Contains("textures/stone.png"));
  // Id 0 is the white texture, which leaves the material's own colour unchanged.
  EXPECT_EQ(ra->SharedMaterial()->Texture(), 0u);
  EXPECT_EQ(renderer->LastFrameStats().meshItems, 2);
  // Two crates each emit a burst of three particles.
  EXPECT_EQ(renderer->LastFrameStats().particles, 6);
  EXPECT_EQ(renderer->LastFrameStats().shadowDrawCalls, 0) << "no sun and no casters";
}

TEST_F(RenderContentTest, WrongFieldTypesAreContentErrors) {
  content.Write("bad.json", R"({"name": "Bad", "components": [{"type": "MeshRenderer", "_mesh": "box"}]})");
  LogCapture log;
  const Template* t = Assets::LoadTemplate("bad.json");
  // The wrong type may be found while loading or while instantiating. Running both steps when
  // possible lets the test accept either.
  if (t) Instantiate(*t);
  ASSERT_FALSE(Assets::Errors().empty());
  // The message has to name the offending field so that an author can find it.
  EXPECT_NE(Assets::Errors()[0].find("_mesh"), std::string::npos) << Assets::Errors()[0];
}

}  // namespace
}  // namespace eng::test
