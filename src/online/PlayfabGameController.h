// The backend controller: one per process (the first one created stays and survives scene
// loads; later copies destroy their scene object). It signs the device in when its scene starts,
// keeps the satoshi counters, manages the display name, posts scores, and is the one place the
// game runs the backend's cloud functions through. It also owns the notice box, the busy
// overlay and the menu panels the wallet and tournament screens share.
//
// Every call completes later, on the main thread, through one success and one error handler;
// nothing waits for a reply, and each follow-up step starts from a success handler. The calls go
// through OnlineServices::Instance(); without it they are logged as errors and not made.
#pragma once

#include "engine/assets/Actions.h"
#include "engine/assets/Fields.h"
#include "engine/assets/References.h"
#include "engine/core/Component.h"
#include "engine/net/BackendError.h"
#include "engine/net/BackendTypes.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "online/CloudScriptParameters.h"
#include "online/ResponseData.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>


class PlayfabGameController final : public eng::Component {
 public:
  enum class TournamentType : int32_t { DAILY = 0, WEEKLY = 1, MONTHLY = 2 };

  // The combined-info flags sent with the login; the virtual currencies must be asked for, or
  // the login result carries no satoshi counters.
  struct InfoRequest {
    bool GetUserAccountInfo = false;
    bool GetUserVirtualCurrency = true;
    bool GetPlayerStatistics = false;
    bool GetPlayerProfile = false;
    ENG_FIELDS(GetUserAccountInfo, GetUserVirtualCurrency, GetPlayerStatistics, GetPlayerProfile)
  };

  // Login steps that belong to the wallet and tournament screens; those set them when they
  // exist. An empty step is skipped.
  struct LoginFollowUps {
    std::function<void()> GetKelto;                  // the Kelto balance
    std::function<void()> GetTopPlayers;             // the standings
    std::function<void()> GetPlayerLeaderboardData;  // the player's own entry
    std::function<void(int32_t score, const std::string& type, bool isTournament)> AddKelto;  // the login credit
  };

  using CloudSuccess = std::function<void(const eng::backend::ExecuteCloudScriptResult&)>;
  using ResponseSuccess = std::function<void(const ResponseData&)>;
  using ErrorHandler = std::function<void(const eng::backend::BackendError&)>;

  static PlayfabGameController* Instance() { return _instance; }

  std::string titleId;                 // used when the client library has no title id
  InfoRequest info;
  int32_t Totalsats = 0;               // satoshi credited: the backend currency "PT"
  int32_t satsRedeemed = 0;            // satoshi cashed out today: the backend currency "SR"
  int32_t satsRedeemedValue = 200;     // daily cash-out cap, satoshi
  int32_t totalSatoshiRedeemed = 0;    // already cashed out, counted against the cap
  bool WannaUseLeaderboard = false;    // fetch the standings right after login
  int32_t ShowTournamentPanel = 0;     // 1 opens the tournament panel right after login
  TournamentType tournamentType = TournamentType::DAILY;
  eng::ObjectRef<eng::SceneObject> loding_canva;   // shown from the login until it succeeds
  eng::ObjectRef<eng::SceneObject> loadingPanel;   // busy overlay
  eng::ObjectRef<eng::SceneObject> NoticeMsg;      // the notice box
  eng::ObjectRef<eng::Text> ErrorMsg;              // its message
  eng::ObjectRef<eng::SceneObject> UserNamePanel;
  eng::ObjectRef<eng::InputField> UserNameField;
  eng::ObjectRef<eng::Text> UserNoticeText;
  eng::ObjectRef<eng::SceneObject> TournamentPanel;
  eng::ObjectRef<eng::SceneObject> WithdrawPanel;
  eng::ObjectRef<eng::SceneObject> WalletPanel;    // the Kelto wallet screen
  eng::ObjectRef<eng::SceneObject> SharePanel;
  eng::ObjectRef<eng::SceneObject> LuckyWheelPanel;
  eng::ObjectRef<eng::SceneObject> EarnSatPanel;
  eng::ObjectRef<eng::SceneObject> ConversionPanel;
  // The notice box's close button and the name form's confirm button (optional).
  eng::ObjectRef<eng::Button> noticeCloseButton;
  eng::ObjectRef<eng::Button> userNameOkButton;
  // Tournament entry texts and the leaderboard screen (children: 0 standings, 1 not enough
  // Kelto, 2 entry offer).
  eng::ObjectRef<eng::Text> lowBalanceText;
  eng::ObjectRef<eng::Text> entryFeeText;
  eng::ObjectRef<eng::Text> entryRewardText;
  eng::ObjectRef<eng::Text> winningPrizeText;
  eng::ObjectRef<eng::SceneObject> go_leaderboard;
  // Authored calls run when the entry offer is shown to a player who has not paid (its Pay
  // button back, say after a reset), and once a fee is paid and the balances refreshed (the
  // offer swaps Pay for Play).
  eng::ActionList onTournamentOffer;
  eng::ActionList onTournamentFeePaid;
  // The satoshi cash-out and the Kelto withdrawal form.
  int32_t satoshiToDetuct = 0;         // the last cash-out request
  int32_t currentSatoshi = 0;
  bool FullFillBarPayment = false;     // the last request was cut down to the daily cap
  eng::ObjectRef<eng::InputField> addressInputText;
  eng::ObjectRef<eng::InputField> amountInputText;
  ENG_FIELDS(titleId, info, Totalsats, satsRedeemed, satsRedeemedValue, totalSatoshiRedeemed, WannaUseLeaderboard,
             ShowTournamentPanel, tournamentType, loding_canva, loadingPanel, NoticeMsg, ErrorMsg, UserNamePanel, UserNameField,
             UserNoticeText, TournamentPanel, WithdrawPanel, WalletPanel, SharePanel, LuckyWheelPanel, EarnSatPanel, ConversionPanel,
             noticeCloseButton, userNameOkButton, lowBalanceText, entryFeeText, entryRewardText, winningPrizeText, go_leaderboard,
             onTournamentOffer, onTournamentFeePaid, satoshiToDetuct, currentSatoshi, FullFillBarPayment, addressInputText, amountInputText)

  // The leaderboard statistic of a tournament ("" for a value outside the three), its entry fee
  // in Kelto, and the type of a tournament name (none for another name).
  static std::string Statistic(TournamentType type);
  static int32_t EntryFee(TournamentType type);
  static std::optional<TournamentType> TypeOfName(const std::string& name);

  LoginFollowUps followUps;

  // Signs in with the device's id. Called once, when the scene starts.
  void Login();
  // "getPoints" / "getsatRedeemed": refresh Totalsats / satsRedeemed from the backend.
  void GetPoint();
  void GetsatRedeemed();
  // Credits fortune-wheel satoshi: shown at once, then replaced by the backend's figure.
  void AddPoint(int32_t amount);
  // Posts "PlayerScore" (whatever tournamentType says).
  void PostScoreToLeaderboard(int32_t score);
  // Posts a tournament run's score with its replay (base64 on the wire), which the backend checks
  // before the score counts; the summary's check line (ScoreCheck) follows it from here. An
  // empty replay posts the score alone.
  void PostTournamentScore(int32_t score, const std::string& replay);
  // Asks the backend for a tournament run on "PlayerScore" (its seed) and, once issued, starts
  // it in `scene` through the tournament recorder; a refusal goes to the notice box.
  void StartTournamentRun(const std::string& scene);
  // The check of the last tournament score posted: "pending" or "counted", or a refusal whose
  // data says why.
  void CheckTournamentScore(ResponseSuccess onAnswer, ErrorHandler onError);
  // Hands the score to the backend's best-score rule, then posts it.
  void CheckHighScore(int32_t score);
  // The display-name form: sends the text of UserNameField.
  void SetName();
  void SetPlayerDisplayName(const std::string& displayName);
  void OpenWithdrawPanel();
  void OpenWalletPanel();
  void OpenSharePanel();
  void OpenLuckyWheelPanel();
  void OpenConversionPanel();
  // Loads the scene with build index 1.
  void StartGame();

  // --- tournaments
  // Selects "daily", "weekly" or "monthly" and starts the enrolment check; another name is an
  // error and changes nothing.
  void ShowTournament(const std::string& value);
  void EnrolledInTournament();
  // Pays the entry fee of the selected tournament (the name is not sent).
  void subtractKeltoForTournament(int32_t amount, const std::string& tournament);
  // Told after a paid fee, once the balances are refreshed (true) or a refusal (false).
  std::function<void(bool paid, const std::string& message)> onFeeAnswered;

  // --- the withdrawal form and the satoshi cash-out
  void WithdrawAll();
  void AddressVerification();
  // The text as a number, or -0.1 (with a notice) when it is not one.
  float ValidateInput(const std::string& value);
  void MaxButton();
  // The satoshi cash-out under the daily cap (the argument is not used: the balance is).
  void Withdraw(int32_t amount);

  // The notice box: any screen reports an outcome to the player here.
  void ShowNotice(const std::string& message);
  void CloseNotice();
  // The busy overlay, on while a wallet or conversion call runs.
  void SetBusy(bool busy);

  // Runs a cloud function. A failure inside the script (reported in the call's result) goes to
  // onError like a failed call, so onSuccess always has the function's own reply.
  void RunCloudScript(const std::string& functionName, const CloudScriptParameters& parameters, bool generatePlayStreamEvent,
                      CloudSuccess onSuccess, ErrorHandler onError);
  // The same, with the reply read as ResponseData. A reply that cannot be read fails only this
  // handler: it is logged as an error, and neither handler runs.
  void RunCloudScriptForResponse(const std::string& functionName, const CloudScriptParameters& parameters, bool generatePlayStreamEvent,
                      ResponseSuccess onSuccess, ErrorHandler onError);

  // Local check of a display name before it is sent: 3 to 25 characters, none of them a control
  // character, no space at either end (the backend applies the same rule).
  static bool IsValidDisplayName(const std::string& name);

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void OnLoginSuccess(const eng::backend::LoginResult& result);
  void SendScore(int32_t score, std::optional<std::string> replay, std::function<void()> onPosted,
                 std::function<void(const std::string&)> onRefused);
  // The name form belongs to the menu: a player who goes on without a name is asked again at the
  // next start, not over the dungeon.
  void OnSceneLoaded(eng::Scene& scene);
  void RequestAccountInfo();
  void CheckDayPassed();
  void OnSatoshiCounter(const ResponseData& reply);
  void SetActive(const eng::ObjectRef<eng::SceneObject>& object, bool active) const;

  static inline PlayfabGameController* _instance = nullptr;
};
