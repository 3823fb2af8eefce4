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
    // Set before the object goes live, because the clipping test expects Clip(false) to bring back
    // this 80.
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
  // The pivot gets 60 frames to close in on the hero and is then compared with a tolerance, so a
  // gradual approach passes.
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
  // The limit of 100 turns a shake that does not end into a wrong count instead of a hang.
  while (shake->Intensity() > 0 && frames < 100) {
    Frames(1);
    ++frames;
  }
  // 0.5 / 0.1 = 5, so the second argument is the loss per frame, not per second.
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

// Every shake, the hook's and the camera's own, is scaled by the player's setting; a lower shake
// lasts as many frames as the full one, only smaller.
TEST_F(CameraTest, TheShakeSettingScalesEveryShake) {
  struct Case {
    bool on;
    int32_t level;
    float intensity;
  };
  const Case cases[] = {
      {true, 2, 1.f}, {true, 1, SaveManager::Settings::kLowShake}, {true, 0, 0.f}, {false, 2, 0.f}, {false, 1, 0.f},
  };
  eng::LogCapture quiet;
  auto& save = scene().CreateObject("SaveManager").AddComponent<SaveManager>();
  ScreenShake* shake = top->ScreenShake();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "on " << c.on << ", level " << c.level);
    save.PlayerSettingsPreferences().ScreenShake().Value = c.on;
    save.PlayerSettingsPreferences().ScreenShakeLevel().Value = c.level;
    shake->Shake(1, 0.1f);
    EXPECT_FLOAT_EQ(shake->Intensity(), c.intensity);
    int frames = 0;
    while (shake->Intensity() > 0 && frames < 100) {
      Frames(1);
      ++frames;
    }
    EXPECT_EQ(frames, c.intensity > 0 ? 10 : 0);
    ASSERT_TRUE(GameManager::OnScreenShake.HasSubscribers());
    GameManager::OnScreenShake.Invoke(0.4f, 0.1f);
    EXPECT_FLOAT_EQ(shake->Intensity(), 0.4f * c.intensity);
    top->ShakeScreen();
    Frames(1);
    EXPECT_LE(shake->Intensity(), c.intensity * top->intensity);
    EXPECT_EQ(shake->Intensity() > 0, c.intensity > 0);
    for (int f = 0; f < 200 && shake->Intensity() > 0; ++f) Frames(1);
  }
}

TEST_F(CameraTest, ClippingBlanksTheViewAndRestoresTheFarClipOfCreation) {
  top->Clip(true);
  EXPECT_NEAR(camera->FarClipPlane(), camera->NearClipPlane() + 0.01f, 1e-6f);
  top->Clip(false);
  EXPECT_EQ(camera->FarClipPlane(), 80);
}

}  // namespace
