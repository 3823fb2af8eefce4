/*
 * Runs a loading screen through its wait of one game second and checks the fill bar, the two
 * status views and the scene opened at the end. SetUp builds the hierarchy outside the live scene,
 * fills in the component's fields and only then calls MakeLive, so the screen starts with its
 * references set. The scene's name, empty at first, tells whether the next scene has opened. A
 * last test covers the frame rate setter.
 */
#include "core/FpsSetter.h"
#include "core/LoadingScreen.h"
#include "support/EngineFixture.h"

namespace {

struct TwoScenes : eng::SceneLoader {
  bool Build(eng::Scene&) override { return true; }
  int IndexOf(std::string_view n) const override { return n == "home" ? 1 : (n == "loading" ? 0 : -1); }
  std::string NameOf(int i) const override { return i == 1 ? "home" : (i == 0 ? "loading" : ""); }
};

class LoadingScreenTest : public eng::test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine().SetSceneLoader(&scenes);
    eng::SceneObject& root = scene().CreateObject("Loading", nullptr, false);
    loading = &scene().CreateObject("Spinner", &root.GetTransform(), false);
    failed = &scene().CreateObject("Offline", &root.GetTransform(), false);
    screen = &root.AddComponent<LoadingScreen>();
    screen->_nextScene = "home";
    screen->_loading.emplace_back(loading);
    screen->_connectionFailed.emplace_back(failed);
    bar = &scene().CreateObject("Bar", &root.GetTransform()).AddComponent<eng::Image>();
    screen->_progressBar = bar;
    scene().MakeLive(root);
  }
  TwoScenes scenes;
  LoadingScreen* screen = nullptr;
  eng::SceneObject* loading = nullptr;
  eng::SceneObject* failed = nullptr;
  eng::Image* bar = nullptr;
};

TEST_F(LoadingScreenTest, OpensTheNextSceneOneGameSecondAfterItStarts) {
  Frames(1);
  EXPECT_TRUE(loading->ActiveSelf());
  EXPECT_FALSE(failed->ActiveSelf());
  Frames(29);
  // 30 frames of 1/60 s are half the wait; the tolerance of 0.04 leaves room for about two frames.
  EXPECT_NEAR(bar->FillAmount(), 0.5f, 0.04f);
  Frames(29);  // 59/60 s
  EXPECT_GT(bar->FillAmount(), 0.95f);
  EXPECT_EQ(scene().Name(), "");
  Frames(2);
  EXPECT_EQ(scene().Name(), "home");
}

TEST_F(LoadingScreenTest, AFailureShowsTheOfflineViewAndStillProceeds) {
  Frames(30);
  screen->Fail();  // restarts the wait, and the bar with it
  Frames(1);
  EXPECT_LT(bar->FillAmount(), 0.05f);
  EXPECT_TRUE(failed->ActiveSelf());
  EXPECT_FALSE(loading->ActiveSelf());
  // 75 frames have now run in total, more than the wait, but only 45 since the failure. The scene
  // must still be closed; 20 more bring the count to 65 and open it.
  Frames(44);
  EXPECT_EQ(scene().Name(), "");
  Frames(20);
  EXPECT_EQ(scene().Name(), "home");
}

TEST_F(LoadingScreenTest, FpsSetterSetsTheTargetFrameRateOnStart) {
  auto& setter = scene().CreateObject("fps").AddComponent<FpsSetter>();
  setter._defaultFps = 30;
  Frames(1);
  EXPECT_EQ(eng::Time::TargetFrameRate(), 30);
}

}  // namespace
