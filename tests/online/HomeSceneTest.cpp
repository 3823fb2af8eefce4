// The controller as the home scene authors it: the scene builds, the login runs from the scene
// start, and a second load of the scene leaves the first controller (with its panels) in charge.
#include "OnlineTestSupport.h"

#include "engine/assets/ContentScenes.h"
#include "engine/ui/UiTypes.h"

#include <fstream>
#include <iterator>

namespace online_test {
namespace {

class HomeSceneTest : public OnlineTest {
 protected:
  void SetUp() override {
    OnlineTest::SetUp();
    eng::RegisterUiTypes();
    std::ifstream snippet(KF_SOURCE_DIR "/tests/online/HomeSceneSnippet.json");
    content.Write("scenes/index.json", R"({"scenes": ["home", "other"]})");
    content.Write("scenes/home.json", std::string(std::istreambuf_iterator<char>(snippet), {}));
    content.Write("scenes/other.json", R"({"objects": []})");
    ASSERT_TRUE(scenes.LoadIndex());
    engine().SetSceneLoader(&scenes);
  }
  eng::ContentScenes scenes;
};

TEST_F(HomeSceneTest, TheAuthoredControllerSignsInAndSurvivesSceneLoads) {
  StartServices();
  eng::LogCapture log;
  ASSERT_TRUE(engine().LoadSceneNow("home"));
  ASSERT_TRUE(eng::Assets::Errors().empty()) << eng::Assets::Errors().front();
  PlayfabGameController* c = PlayfabGameController::Instance();
  ASSERT_NE(c, nullptr);
  ASSERT_TRUE(c->UserNameField && c->UserNoticeText && c->ErrorMsg && c->noticeCloseButton && c->EarnSatPanel);
  EXPECT_TRUE(c->EarnSatPanel->ActiveSelf());
  ASSERT_TRUE(Settle());
  EXPECT_TRUE(log.Contains("Successfully logged in to PlayFab." + services->Client().PlayFabId()));
  EXPECT_TRUE(c->UserNamePanel->ActiveSelf());

  engine().LoadScene("other");
  engine().RunFrame();
  engine().LoadScene("home");
  engine().RunFrame();  // loads the scene at its end: the copy wakes and asks to be destroyed
  ASSERT_TRUE(Settle());  // the copy's Start (no second login), then its destruction
  EXPECT_EQ(PlayfabGameController::Instance(), c);
  std::vector<PlayfabGameController*> alive;
  engine().FindObjectsOfType(alive, true);
  EXPECT_EQ(alive.size(), 1u);
  int logins = 0;
  for (const auto& line : log.Lines()) logins += line.text.rfind("Successfully logged in to PlayFab.", 0) == 0;
  EXPECT_EQ(logins, 1);
  // The survivor's panels came along with it.
  c->ShowNotice("Conversion Success");
  ASSERT_TRUE(c->ErrorMsg);
  EXPECT_EQ(c->ErrorMsg->GetText(), "Conversion Success");
  EXPECT_TRUE(c->NoticeMsg->ActiveSelf());
  c->UserNameField->SetText("Brenna");
  c->userNameOkButton->Press();
  ASSERT_TRUE(Settle());
  EXPECT_FALSE(c->UserNamePanel->ActiveSelf());
  EXPECT_EQ(log.CountAt(eng::LogLevel::Error), 0);
}

}  // namespace
}  // namespace online_test
