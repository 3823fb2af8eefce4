// The play scene's camera as a player sees it on an upright phone: the hero stands at about 8 %
// of the screen's height, and a wall between the camera and the hero turns see-through while it
// is in the way.
#include "ShippedSceneTest.h"

#include "control/OccluderFader.h"
#include "control/TopDownCamera.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"

namespace flow_test {
namespace {

class PlayCameraTest : public ShippedSceneTest {
 protected:
  void SetUp() override {
    ShippedSceneTest::SetUp();
    scenes.built.push_back("game");
    ASSERT_TRUE(engine().LoadSceneNow("game"));
    ASSERT_TRUE(eng::Assets::Errors().empty()) << eng::Assets::Errors().front();
    Seconds(2);  // the camera settles on the hero
    top = FindComponent<TopDownCamera>();
    ASSERT_TRUE(top && top->fader && GameManager::Instance() && GameManager::Instance()->PlayerTransform());
    hero = GameManager::Instance()->PlayerTransform();
  }
  TopDownCamera* top = nullptr;
  eng::Transform* hero = nullptr;
};

TEST_F(PlayCameraTest, TheHeroStandsAtSevenToNinePerCentOfTheScreensHeight) {
  const auto* body = hero->Owner().GetComponent<eng::CapsuleCollider>();
  ASSERT_NE(body, nullptr);
  const eng::Camera* camera = top->GetComponent<eng::Camera>();
  const eng::Vec3 feet = camera->WorldToScreenPoint(hero->Position());
  const eng::Vec3 head = camera->WorldToScreenPoint(hero->Position() + eng::Vec3(0, body->Height(), 0));
  const float share = (head.y - feet.y) / 960;
  EXPECT_GE(share, 0.07f);
  EXPECT_LE(share, 0.09f);
  EXPECT_NEAR(feet.x, 270, 30) << "and in the middle";
}

TEST_F(PlayCameraTest, AWallBetweenTheCameraAndTheHeroFadesWhileItIsInTheWay) {
  const eng::Vec3 camera = top->GetTransform().Position();
  const eng::Vec3 middle = (camera + hero->Position()) * 0.5f;
  eng::SceneObject& wall = scene().CreateObject("Test Wall");
  auto& renderer = wall.AddComponent<eng::MeshRenderer>();
  renderer._mesh = eng::MeshRenderer::Box;
  renderer._size = {4, 1, 0.5f};
  wall.GetTransform().SetPosition(middle);
  const auto solid = renderer.SharedMaterials();
  Frames(1);
  EXPECT_TRUE(top->fader->Faded(&renderer));
  ASSERT_FALSE(renderer.SharedMaterials().empty());
  EXPECT_TRUE(renderer.SharedMaterials()[0]->_transparent);
  EXPECT_LT(renderer.SharedMaterials()[0]->_color.a, 0.5f);
  EXPECT_FALSE(top->fader->Faded(hero->Owner().GetComponentInChildren<eng::MeshRenderer>())) << "never the hero";

  wall.GetTransform().SetPosition(middle + eng::Vec3(30, 0, 0));
  Frames(1);
  EXPECT_FALSE(top->fader->Faded(&renderer));
  EXPECT_EQ(renderer.SharedMaterials(), solid) << "its own materials are back";
}

}  // namespace
}  // namespace flow_test
