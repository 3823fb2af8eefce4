#include "control/CameraParent.h"
#include "control/ScreenShake.h"
#include "control/TopDownCamera.h"
#include "core/GameManager.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/storage/DataDirectory.h"
#include "progression/SaveManager.h"
#include "support/EngineFixture.h"

#include <filesystem>

namespace {

class CameraTest : public eng::test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    eng::DataDirectory::SetCurrent(std::filesystem::temp_directory_path() / ("kf-camera-" + std::to_string(::getpid())));
    hero = &scene().CreateObject("Hero").GetTransform();
    hero->SetPosition({4, 0, 2});
    eng::SceneObject& camObject = scene().CreateObject("Camera", nullptr, false);
    camera = &camObject.AddComponent<eng::Camera>();
    camera->SetFarClipPlane(80);
    top = &camObject.AddComponent<TopDownCamera>();
    top->target = &*hero;
    top->height = 10;
    top->depth = 6;
    scene().MakeLive(camObject);
    Frames(1);  // Start: the pivot is built and jumps to the hero
  }
  eng::Transform* Pivot() { return top->GetTransform().Parent(); }

  eng::Transform* hero = nullptr;
  eng::Camera* camera = nullptr;
  TopDownCamera* top = nullptr;
};

TEST_F(CameraTest, HangsAboveAndBehindThePivotAndFollowsTheHero) {
  ASSERT_NE(Pivot(), nullptr);
  EXPECT_EQ(Pivot()->Position(), eng::Vec3(4, 0, 2));
  EXPECT_EQ(top->GetTransform().LocalPosition(), eng::Vec3(0, 10, -6));
  hero->SetPosition({10, 0, 2});
  Frames(60);
  EXPECT_NEAR(Pivot()->Position().x, 10, 0.05f);
  EXPECT_GT(eng::Math::Angle(top->GetTransform().Forward(), Pivot()->Position() - top->GetTransform().Position()), -1.f);
  EXPECT_LT(eng::Math::Angle(top->GetTransform().Forward(), Pivot()->Position() - top->GetTransform().Position()), 0.5f);
}

TEST_F(CameraTest, AShakeOfHalfByATenthLastsFiveFrames) {
  ScreenShake* shake = top->ScreenShake();
  ASSERT_NE(shake, nullptr);
  shake->Shake(0.5f, 0.1f);
  int frames = 0;
  while (shake->Intensity() > 0 && frames < 100) {
    Frames(1);
    ++frames;
  }
  EXPECT_EQ(frames, 5);
}

TEST_F(CameraTest, LandedHitsShakeThroughTheGameManagersEventUntilTheCameraEnds) {
  ScreenShake* shake = top->ScreenShake();
  ASSERT_NE(shake, nullptr);
  ASSERT_TRUE(GameManager::OnScreenShake.HasSubscribers());
  GameManager::OnScreenShake.Invoke(0.4f, 0.1f);
  EXPECT_FLOAT_EQ(shake->Intensity(), 0.4f);
  eng::Engine::Instance().Destroy(shake->Owner());
  Frames(1);
  EXPECT_FALSE(GameManager::OnScreenShake.HasSubscribers());
}

TEST_F(CameraTest, NoShakeWhileTheSettingIsOff) {
  eng::LogCapture quiet;
  auto& save = scene().CreateObject("SaveManager").AddComponent<SaveManager>();
  save.PlayerSettingsPreferences().ScreenShake().Value = false;
  top->ScreenShake()->Shake(1, 0.1f);
  top->ShakeScreen();
  Frames(1);
  EXPECT_EQ(top->ScreenShake()->Intensity(), 0);
}

TEST_F(CameraTest, ClippingBlanksTheViewAndRestoresTheFarClipOfCreation) {
  top->Clip(true);
  EXPECT_NEAR(camera->FarClipPlane(), camera->NearClipPlane() + 0.01f, 1e-6f);
  top->Clip(false);
  EXPECT_EQ(camera->FarClipPlane(), 80);
}

}  // namespace
