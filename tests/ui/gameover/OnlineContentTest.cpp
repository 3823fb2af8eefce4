// The shipped online templates: they load without errors, their references land on the right
// widgets, and the home scene's online menu signs in and shows the wallet on its own.
#include "online/OnlineTestSupport.h"

#include "engine/assets/Template.h"
#include "engine/ui/UiTypes.h"
#include "online/ConvertUIController.h"
#include "online/LeaderboardManager.h"
#include "online/WalletWithdraw.h"
#include "online/ZBDLoginController.h"
#include "online/admanager.h"
#include "progression/run/RunTypes.h"
#include "ui/GameUiTypes.h"
#include "ui/UIPanelsManager.h"
#include "ui/gameover/GameOverPanel.h"
#include "ui/gameover/GameOverTypes.h"
#include "ui/gameover/SummaryPanel.h"
#include "ui/gameover/Time_Manager.h"

namespace online_test {
namespace {

// Templates name their components by type, so every type they use has to be registered before
// Build is called. A component added to a template from another group of types needs its
// registration here too.
class OnlineContentTest : public OnlineTest {
 protected:
  void SetUp() override {
    OnlineTest::SetUp();
    eng::RegisterUiTypes();
    RegisterGameUiTypes();
    RegisterRunTypes();
    RegisterGameOverTypes();
    eng::Assets::Clear();
    eng::Assets::SetRoot(KF_SOURCE_DIR "/content");
  }
  eng::SceneObject& Build(const char* path) {
    const eng::Template* t = eng::Assets::LoadTemplate(path);
    EXPECT_NE(t, nullptr) << path;
    // Each load error becomes a failure of its own, so a broken template reports all its problems
    // in one run.
    for (const auto& e : eng::Assets::Errors()) ADD_FAILURE() << e;
    return eng::Instantiate(*t);
  }
};

TEST_F(OnlineContentTest, TheOnlineMenuSignsInAndShowsTheWallet) {
  // The services must be running before the menu is built, because the menu starts signing in
  // without being asked.
  StartServices();
  eng::SceneObject& menu = Build("templates/online/online_menu.json");
  auto* c = menu.GetComponent<PlayfabGameController>();
  ASSERT_NE(c, nullptr);
  // A reference converts to true when it points at an object, so this fails if a name in the
  // template no longer matches a widget.
  EXPECT_TRUE(c->ErrorMsg && c->noticeCloseButton && c->UserNameField && c->go_leaderboard && c->addressInputText);
  ASSERT_NE(LeaderboardManager::instance(), nullptr);
  EXPECT_EQ(LeaderboardManager::instance()->GetTransform().ChildCount(), 3u);
  EXPECT_TRUE(LeaderboardManager::instance()->leaderboardScoreUI);
  ASSERT_NE(WalletWithdraw::Instance(), nullptr);
  EXPECT_TRUE(WalletWithdraw::Instance()->walletUI);
  EXPECT_NE(ZBDLoginController::instance(), nullptr);
  ASSERT_NE(admanager::instance(), nullptr);
  EXPECT_TRUE(admanager::instance()->adPanel && admanager::instance()->adCloseButton);
  // Sign-in and the wallet request are asynchronous. The panels and the balance below are final
  // once the backend has settled.
  ASSERT_TRUE(Settle());
  EXPECT_FALSE(c->loding_canva->ActiveSelf()) << "signed in";
  EXPECT_TRUE(c->UserNamePanel->ActiveSelf()) << "a new player is asked for a name";
  EXPECT_EQ(WalletWithdraw::Instance()->walletUI->_balance->GetText(), "1.00") << "the login credit, shown";

  c->ShowTournament("weekly");
  ASSERT_TRUE(Settle());
  EXPECT_EQ(c->entryFeeText->GetText(), "Pay 10 Kelto");
  // The balance is 1.00 and the fee is 10, so the second child of the leaderboard button, index 1,
  // must be showing.
  EXPECT_TRUE(c->go_leaderboard->GetTransform().GetChild(1)->Owner().ActiveSelf()) << "1 Kelto is not enough";
}

TEST_F(OnlineContentTest, TheGameSceneTemplatesWireTheirWidgets) {
  // The panel stack is in the scene before any template is built, so it is there when their panels
  // wake.
  scene().CreateObject("Panels").AddComponent<Bravik::UI::UIPanelsManager>();
  auto* over = Build("templates/online/game_over.json").GetComponent<GameOverPanel>();
  ASSERT_NE(over, nullptr);
  EXPECT_TRUE(over->_adsButton && over->_exitButton);
  eng::SceneObject& clock = Build("templates/online/tournament_clock.json");
  auto* timer = clock.GetComponent<Time_Manager>();
  ASSERT_NE(timer, nullptr);
  // Asserted, not just expected, because the next line reads through this reference.
  ASSERT_TRUE(timer->ScorePanel);
  EXPECT_TRUE(timer->ScorePanel->title && timer->ScorePanel->Totalscorepanel && timer->ScorePanel->_TotalScore);
  EXPECT_TRUE(timer->timeText && timer->TimerPanel);
  // The clock decides in its first frame whether to show itself. There is no ManagerScripts in
  // this scene at all, which must count as a normal run just as a holder with the flag off does.
  engine().RunFrame();
  EXPECT_FALSE(timer->TimerPanel->ActiveSelf()) << "no tournament run";
}

}  // namespace
}  // namespace online_test
