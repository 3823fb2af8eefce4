/*
 * Connects the online layer to the rest of the game in two ways: small adapters that forward the
 * run-mode and rewarded-advert calls to the online classes, and one function that enters those
 * classes in the type registry under string names. The run-mode adapter holds no state of its own.
 * It looks up the live holder, controller or recorder at the moment of each call, so it keeps
 * working when scene loads replace them. The tournament flag it reads and writes lives in
 * ManagerScripts. Registration has to run before content that names these types is loaded.
 */
#include "online/OnlineTypes.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "online/AdsManager.h"
#include "online/CheckforLogin.h"
#include "online/ConvertUI.h"
#include "online/ConvertUIController.h"
#include "online/DatetimeEvent.h"
#include "online/DayChecker.h"
#include "online/EmailActive.h"
#include "online/FatchData.h"
#include "online/ForgetPwdApi.h"
#include "online/LeaderboardManager.h"
#include "online/LeaderboardPlayerContainer.h"
#include "online/LifesFullToaster.h"
#include "online/ManagerScripts.h"
#include "online/NameManager.h"
#include "online/NotificationsOFF.h"
#include "online/OnlineConfig.h"
#include "online/OnlinePanel.h"
#include "online/PlayfabGameController.h"
#include "online/ShareManager.h"
#include "online/ScoreCheck.h"
#include "online/SubmitScore.h"
#include "online/TournamentRecorder.h"
#include "online/TimeCashOutMnager.h"
#include "online/TimeManger.h"
#include "online/WalletUI.h"
#include "online/WalletWithdraw.h"
#include "online/ZBDLoginController.h"
#include "online/admanager.h"
#include "online/fetchBalance.h"

#include <utility>

// Goes through the static function instead of instance(), so no null check is needed here, unlike
// in the setter below.
bool OnlineRunMode::TournamentRun() const { return ManagerScripts::TournamentRun(); }

// Writes the flag on the live holder; with no holder the value is dropped and not remembered for a
// later one. PlayfabGameController sets the same field directly once the backend has granted a
// run, so this is not the only writer.
void OnlineRunMode::SetTournamentRun(bool on) {
  if (ManagerScripts* holder = ManagerScripts::instance()) holder->IsTurnament = on;
}

// Only asks for a run. The tournament flag is not set here: the controller sets it when the
// backend's reply brings a usable seed, so right after this call TournamentRun may still be false.
void OnlineRunMode::StartTournamentRun(const std::string& scene) {
  PlayfabGameController* controller = PlayfabGameController::Instance();
  // Both must exist before a request is sent, since a run granted by the backend but not recorded
  // would have no replay to post. The controller looks the recorder up again when the reply
  // arrives, because this one may be gone by then.
  if (!controller || !TournamentRecorder::Current()) {
    // The missing controller is reported first: "nothing records it" is logged only when a
    // controller exists and the recorder is what is absent.
    eng::Log::Error("No tournament run can start here: ", controller ? "nothing records it" : "the game is not signed in");
    return;
  }
  controller->StartTournamentRun(scene);
}

// Leaving destroys the holder instead of clearing its flag, so the tournament mode disappears
// together with the object that stores it.
void OnlineRunMode::LeaveRun() {
  // Destroys the whole owning object, so other components attached to it go as well. The
  // destruction happens at the end of the frame, not inside this call.
  if (ManagerScripts* holder = ManagerScripts::instance()) eng::Destroy(holder->Owner());
}

// The caller hears about success only. A refused or failed video produces no call at all, so game
// code must not wait for one or block its screen until onSuccess runs.
void OnlineRewardedAds::ShowRewarded(std::function<void()> onSuccess) {
  // The second argument is the failure handler, deliberately an empty function: no reward and no
  // message from here.
  AdsManager::ShowRewardedAd(std::move(onSuccess), [] {});
}

// The strings are the lookup keys and the compiler does not check them against the C++ names.
// Spellings such as "TimeCashOutMnager" or "FatchData" must stay exactly as they are, or content
// that uses the old name no longer finds its type. Each method is registered after its own
// component; keep that order when adding one.
void RegisterOnlineTypes() {
  auto& registry = eng::TypeRegistry::Instance();
  // The one asset type in the list; the other types are components that sit on scene objects.
  registry.RegisterAsset<OnlineConfig>("OnlineConfig");
  registry.RegisterComponent<PlayfabGameController>("PlayfabGameController");
  registry.RegisterComponent<CheckforLogin>("CheckforLogin");
  registry.RegisterComponent<ForgetPwdApi>("ForgetPwdApi");
  registry.RegisterComponent<NameManager>("NameManager");
  registry.RegisterComponent<EmailActive>("EmailActive");
  registry.RegisterComponent<TimeManger>("TimeManger");
  registry.RegisterComponent<TimeCashOutMnager>("TimeCashOutMnager");
  // A method entry needs the component name, the method name and the member pointer to agree. A
  // wrong string still compiles, while a wrong pointer type does not.
  registry.RegisterMethod<TimeCashOutMnager>("TimeCashOutMnager", "rewardClicked", &TimeCashOutMnager::rewardClicked);
  registry.RegisterMethod<TimeCashOutMnager>("TimeCashOutMnager", "CheckTime", &TimeCashOutMnager::CheckTime);
  registry.RegisterMethod<TimeCashOutMnager>("TimeCashOutMnager", "claimReward", &TimeCashOutMnager::claimReward);
  registry.RegisterComponent<DayChecker>("DayChecker");
  registry.RegisterMethod<DayChecker>("DayChecker", "SetTime", &DayChecker::SetTime);
  registry.RegisterMethod<DayChecker>("DayChecker", "CheckAgain", &DayChecker::CheckAgain);
  registry.RegisterMethod<DayChecker>("DayChecker", "ClearRemainingTimeText", &DayChecker::ClearRemainingTimeText);
  registry.RegisterComponent<DatetimeEvent>("DatetimeEvent");
  registry.RegisterMethod<DatetimeEvent>("DatetimeEvent", "Restart", &DatetimeEvent::Restart);
  // The controller's methods are registered in two groups, here and again after OnlinePanel. Look
  // at both before adding one, to avoid a duplicate entry.
  registry.RegisterMethod<PlayfabGameController>("PlayfabGameController", "GetPoint", &PlayfabGameController::GetPoint);
  registry.RegisterMethod<PlayfabGameController>("PlayfabGameController", "SetName", &PlayfabGameController::SetName);
  registry.RegisterMethod<PlayfabGameController>("PlayfabGameController", "CloseNotice", &PlayfabGameController::CloseNotice);
  registry.RegisterMethod<PlayfabGameController>("PlayfabGameController", "OpenWithdrawPanel", &PlayfabGameController::OpenWithdrawPanel);
  registry.RegisterMethod<PlayfabGameController>("PlayfabGameController", "OpenSharePanel", &PlayfabGameController::OpenSharePanel);
  registry.RegisterMethod<PlayfabGameController>("PlayfabGameController", "OpenLuckyWheelPanel", &PlayfabGameController::OpenLuckyWheelPanel);
  // Two different payouts are bound here: WithdrawAll checks a wallet address and sends an amount
  // in Kelto, while Withdraw further down cashes out satoshi through the backend.
  registry.RegisterMethod<PlayfabGameController>("PlayfabGameController", "WithdrawAll", &PlayfabGameController::WithdrawAll);
  registry.RegisterMethod<PlayfabGameController>("PlayfabGameController", "MaxButton", &PlayfabGameController::MaxButton);
  // Takes an int32_t argument that the method ignores; the amount is worked out from the balance
  // and the daily cap.
  registry.RegisterMethod<PlayfabGameController>("PlayfabGameController", "Withdraw", &PlayfabGameController::Withdraw);
  // Takes a string argument that must be exactly "daily", "weekly" or "monthly"; other text is
  // logged as unknown and opens nothing.
  registry.RegisterMethod<PlayfabGameController>("PlayfabGameController", "ShowTournament", &PlayfabGameController::ShowTournament);
  registry.RegisterComponent<LeaderboardManager>("LeaderboardManager");
  registry.RegisterMethod<LeaderboardManager>("LeaderboardManager", "EnrollTournament", &LeaderboardManager::EnrollTournament);
  registry.RegisterMethod<LeaderboardManager>("LeaderboardManager", "GetTopPlayers", &LeaderboardManager::GetTopPlayers);
  registry.RegisterMethod<LeaderboardManager>("LeaderboardManager", "OpenURL", &LeaderboardManager::OpenURL);
  registry.RegisterComponent<LeaderboardPlayerContainer>("LeaderboardPlayerContainer");
  registry.RegisterComponent<ManagerScripts>("ManagerScripts");
  registry.RegisterMethod<ManagerScripts>("ManagerScripts", "LeaderBoardFun", &ManagerScripts::LeaderBoardFun);
  registry.RegisterComponent<WalletWithdraw>("WalletWithdraw");
  registry.RegisterMethod<WalletWithdraw>("WalletWithdraw", "MaxKelto", &WalletWithdraw::MaxKelto);
  registry.RegisterMethod<WalletWithdraw>("WalletWithdraw", "GetKelto", &WalletWithdraw::GetKelto);
  registry.RegisterComponent<WalletUI>("WalletUI");
  registry.RegisterComponent<ConvertUI>("ConvertUI");
  registry.RegisterComponent<ConvertUIController>("ConvertUIController");
  registry.RegisterMethod<ConvertUIController>("ConvertUIController", "ConversionToKelto", &ConvertUIController::ConversionToKelto);
  registry.RegisterMethod<ConvertUIController>("ConvertUIController", "ConversionToSatoshi", &ConvertUIController::ConversionToSatoshi);
  registry.RegisterMethod<ConvertUIController>("ConvertUIController", "RotateUI", &ConvertUIController::RotateUI);
  registry.RegisterMethod<ConvertUIController>("ConvertUIController", "ConvertSatsToKeltoUI", &ConvertUIController::ConvertSatsToKeltoUI);
  registry.RegisterMethod<ConvertUIController>("ConvertUIController", "ConvertKeltoToSatsUI", &ConvertUIController::ConvertKeltoToSatsUI);
  registry.RegisterComponent<ZBDLoginController>("ZBDLoginController");
  registry.RegisterMethod<ZBDLoginController>("ZBDLoginController", "LoginViaBrowser", &ZBDLoginController::LoginViaBrowser);
  // This lower-case class is a different type from the AdsManager that OnlineRewardedAds uses
  // above, so the two names must not be swapped.
  registry.RegisterComponent<admanager>("admanager");
  registry.RegisterMethod<admanager>("admanager", "ShowGenericVideoAd", &admanager::ShowGenericVideoAd);
  registry.RegisterMethod<admanager>("admanager", "SkipAd", &admanager::SkipAd);
  registry.RegisterMethod<admanager>("admanager", "RequestBanner", &admanager::RequestBanner);
  registry.RegisterMethod<admanager>("admanager", "HideBanner", &admanager::HideBanner);
  registry.RegisterComponent<ShareManager>("ShareManager");
  registry.RegisterMethod<ShareManager>("ShareManager", "ShareBtn", &ShareManager::ShareBtn);
  registry.RegisterComponent<NotificationsOFF>("NotificationsOFF");
  registry.RegisterMethod<NotificationsOFF>("NotificationsOFF", "ShowPanel", &NotificationsOFF::ShowPanel);
  registry.RegisterMethod<NotificationsOFF>("NotificationsOFF", "NotificationsTurnedOff", &NotificationsOFF::NotificationsTurnedOff);
  registry.RegisterMethod<NotificationsOFF>("NotificationsOFF", "NotificationsTurnedON", &NotificationsOFF::NotificationsTurnedON);
  registry.RegisterComponent<OnlinePanel>("OnlinePanel");
  registry.RegisterMethod<OnlinePanel>("OnlinePanel", "Show", &OnlinePanel::Show);
  registry.RegisterMethod<OnlinePanel>("OnlinePanel", "Hide", &OnlinePanel::Hide);
  // Second group of controller methods. EnrolledInTournament is also called from ShowTournament
  // when no leaderboard manager is alive.
  registry.RegisterMethod<PlayfabGameController>("PlayfabGameController", "OpenConversionPanel", &PlayfabGameController::OpenConversionPanel);
  registry.RegisterMethod<PlayfabGameController>("PlayfabGameController", "EnrolledInTournament", &PlayfabGameController::EnrolledInTournament);
  registry.RegisterComponent<FatchData>("FatchData");
  registry.RegisterMethod<FatchData>("FatchData", "OpenTournament", &FatchData::OpenTournament);
  registry.RegisterMethod<FatchData>("FatchData", "OpenConversion", &FatchData::OpenConversion);
  registry.RegisterMethod<FatchData>("FatchData", "OpenURL", &FatchData::OpenURL);
  registry.RegisterComponent<fetchBalance>("fetchBalance");
  registry.RegisterMethod<fetchBalance>("fetchBalance", "RedeemPanel", &fetchBalance::RedeemPanel);
  registry.RegisterMethod<fetchBalance>("fetchBalance", "WalletPanel", &fetchBalance::WalletPanel);
  registry.RegisterMethod<fetchBalance>("fetchBalance", "LuckyPanel", &fetchBalance::LuckyPanel);
  registry.RegisterMethod<fetchBalance>("fetchBalance", "SharePanel", &fetchBalance::SharePanel);
  registry.RegisterMethod<fetchBalance>("fetchBalance", "OpenLink", &fetchBalance::OpenLink);
  registry.RegisterComponent<SubmitScore>("SubmitScore");
  registry.RegisterComponent<ScoreCheck>("ScoreCheck");
  registry.RegisterMethod<SubmitScore>("SubmitScore", "PostScore", &SubmitScore::PostScore);
  registry.RegisterComponent<LifesFullToaster>("LifesFullToaster");
  registry.RegisterMethod<LifesFullToaster>("LifesFullToaster", "showToast", &LifesFullToaster::showToast);
}
