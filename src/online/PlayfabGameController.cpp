/*
 * Signs the player in to the game backend and turns its replies into counters, panels and notices,
 * from the display name to scores, tournaments and cash-outs. Most actions go through
 * RunCloudScriptForResponse, which decodes the reply on top of RunCloudScript, which in turn sends
 * the call through OnlineServices. Replies arrive in a later frame, so the handlers that touch the
 * controller hold a Ref to it and test it first. One instance is live at a time. Totalsats and
 * satsRedeemed are local copies of backend balances, filled at login and refreshed by later calls.
 */
#include "online/PlayfabGameController.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/DeviceId.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/replay/Base64.h"
#include "online/LeaderboardManager.h"
#include "online/ManagerScripts.h"
#include "online/OnlineServices.h"
#include "online/ScoreCheck.h"
#include "online/TimeCashOutMnager.h"
#include "online/TournamentRecorder.h"
#include "online/WalletWithdraw.h"
#include "online/ZBDLoginController.h"
#include "engine/storage/KeyValueStore.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include <utility>

namespace {

using eng::backend::BackendError;
using eng::backend::ExecuteCloudScriptResult;

constexpr const char* kNameTaken = "*Name is already exist.";
// The limits in this text repeat the ones tested in IsValidDisplayName; change both together.
constexpr const char* kNameInvalid = "*Name must be 3 to 25 characters, with no space at either end.";
// Must stay equal to what Statistic returns for the weekly tournament, otherwise scores are posted
// to one board and enrolment is checked on another.
constexpr const char* kScoreStatistic = "PlayerScore";

// Returns null after logging when the online layer is not running, so callers have to return on
// null. The argument serves only the log line.
OnlineServices* Services(const char* call) {
  OnlineServices* services = OnlineServices::Instance();
  if (!services) eng::Log::Error("The online services are not running; ", call, " was not sent");
  return services;
}

// Number of UTF-8 characters, or -1 when a control character (or a broken sequence) is met.
int CountPrintable(const std::string& text) {
  int count = 0;
  // The loop header has no step: each pass advances by the byte length of the character it has
  // just read.
  for (size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    // The high bits of the lead byte give the length. For example 0xC3 shifted right by 5 is 6, so
    // two bytes; 0xE2 shifted by 4 is 14, so three. A stray continuation byte such as 0x80 matches
    // none of these and gives 0.
    const size_t length = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    // The length is checked against the end before the following bytes are read. A two-byte
    // character cut after its first byte gives 0 + 2 > 1 and is rejected here instead of being
    // read past the end.
    if (length == 0 || i + length > text.size()) return -1;
    if (length == 1 && (c < 0x20 || c == 0x7f)) return -1;
    // Following bytes must look like 10xxxxxx, which shifted right by 6 is 2.
    for (size_t k = 1; k < length; ++k)
      if ((static_cast<unsigned char>(text[i + k]) >> 6) != 2) return -1;
    i += length;
    ++count;
  }
  return count;
}

}  // namespace

// --- lifecycle ------------------------------------------------------------------------------

void PlayfabGameController::Awake() {
  SetActive(EarnSatPanel, true);
  // A scene loaded later may bring its own copy of the controller. The copy destroys itself and
  // returns before subscribing to anything, so clicks are not handled twice.
  if (_instance && _instance != this) {
    eng::Destroy(Owner());
    return;
  }
  _instance = this;
  // Only a root object is marked to survive scene loads here; a controller placed under a parent
  // shares the parent's fate.
  if (!GetTransform().Parent()) eng::DontDestroyOnLoad(Owner());
  // Each subscription made from here on is undone in OnDestroy; add a new one in both places.
  if (noticeCloseButton) noticeCloseButton->OnClick.Subscribe(this, &PlayfabGameController::CloseNotice);
  if (userNameOkButton) userNameOkButton->OnClick.Subscribe(this, &PlayfabGameController::SetName);
  eng::Engine::Instance().OnSceneLoaded.Subscribe(this, &PlayfabGameController::OnSceneLoaded);
}

// Sign-in waits for Start so that Awake has already decided which instance is the live one.
void PlayfabGameController::Start() {
  // A copy waiting for its destruction at the end of this frame must not sign in again.
  if (_instance != this) return;
  Login();
}

// Only the live instance clears the pointer. Without this test a destroyed copy would reset
// _instance and cut off the controller still in use.
void PlayfabGameController::OnDestroy() {
  if (_instance != this) return;
  _instance = nullptr;
  if (noticeCloseButton) noticeCloseButton->OnClick.UnsubscribeAll(this);
  if (userNameOkButton) userNameOkButton->OnClick.UnsubscribeAll(this);
  eng::Engine::Instance().OnSceneLoaded.UnsubscribeAll(this);
}

// The controller can outlive the scene, so a name panel left open is closed when the next one
// loads.
void PlayfabGameController::OnSceneLoaded(eng::Scene&) { SetActive(UserNamePanel, false); }

// --- login ----------------------------------------------------------------------------------

void PlayfabGameController::Login() {
  // The overlay goes up before anything can fail. On success it stays up past this method, until
  // RequestAccountInfo has its answer.
  SetActive(loding_canva, true);
  OnlineServices* services = Services("LoginWithCustomID");
  // Without a sign-in the busy overlay must go, or it takes every click of the menu.
  if (!services) {
    SetActive(loding_canva, false);
    return;
  }
  // Offline was asked for (or the local backend is down, which its start already reported):
  // a sign-in that cannot succeed is no fault of this call.
  if (services->Offline()) {
    eng::Log::Info("Not signing in: ", services->OfflineReason());
    SetActive(loding_canva, false);
    return;
  }
  // A title id from the configuration wins; the component's own titleId fills in only when that is
  // empty.
  if (services->Client().Settings().titleId.empty()) {
    // The settings are copied, changed in one field and set back, so that the other settings, such
    // as the base address, are kept.
    eng::backend::BackendSettings settings = services->Client().Settings();
    settings.titleId = titleId;
    services->Client().SetSettings(std::move(settings));
  }
  eng::backend::LoginWithCustomIDRequest request;
  // This string identifies the account. With CreateAccount on, a different device id or suffix
  // signs the player in to a new account instead of the existing one, so the format must not
  // change.
  request.CustomId = eng::DeviceId::Get() + "1";
  request.CreateAccount = true;
  eng::backend::GetPlayerCombinedInfoRequestParams params;
  params.GetUserAccountInfo = info.GetUserAccountInfo;
  // The balances read in OnLoginSuccess come with the login reply only if this is requested;
  // without them both counters keep their old values and a warning is logged.
  params.GetUserVirtualCurrency = info.GetUserVirtualCurrency;
  params.GetPlayerStatistics = info.GetPlayerStatistics;
  params.GetPlayerProfile = info.GetPlayerProfile;
  request.InfoRequestParameters = params;
  eng::Ref<PlayfabGameController> self(this);
  services->LoginWithCustomID(
      request,
      [self](const eng::backend::LoginResult& result) {
        if (self) self->OnLoginSuccess(result);
      },
      [self](const BackendError& error) {
        // Logged whether or not the controller still exists; only the overlay needs the live
        // object.
        eng::Log::Error("Failed to sign in to the game backend: ", error.GenerateErrorReport());
        if (self) self->SetActive(self->loding_canva, false);
      });
}

// Runs the follow-up calls of a sign-in. Each function set in followUps replaces the direct call
// to WalletWithdraw or LeaderboardManager; when it is empty the live singleton is used, and
// without one that step is skipped.
void PlayfabGameController::OnLoginSuccess(const eng::backend::LoginResult& result) {
  eng::Log::Info("Successfully logged in to PlayFab.", result.PlayFabId);

  // A currency the result does not carry keeps the counter as it was.
  const auto currency = [&result](const char* code, int32_t& counter) {
    // A missing payload and a missing currency code both fall through to the warning. A balance of
    // 0 is found like any other and does overwrite the counter.
    if (result.InfoResultPayload) {
      const auto& balances = result.InfoResultPayload->UserVirtualCurrency;
      if (const auto it = balances.find(code); it != balances.end()) {
        counter = it->second;
        return;
      }
    }
    eng::Log::Warning("The login result carries no \"", code, "\" balance");
  };
  // "PT" is the satoshi balance and "SR" the amount already redeemed; Withdraw compares the two
  // with the daily cap.
  currency("PT", Totalsats);
  currency("SR", satsRedeemed);

  eng::Ref<PlayfabGameController> self(this);
  // Only sent here. Its reply is delivered in a later frame, after the rest of this method has
  // run, and then triggers the Kelto refresh.
  RunCloudScript(
      "createUser", {}, true,
      [self](const ExecuteCloudScriptResult& reply) {
        eng::Log::Info(reply.FunctionResult.value_or("null"));
        if (!self) return;
        if (self->followUps.GetKelto) self->followUps.GetKelto();
        else if (WalletWithdraw* wallet = WalletWithdraw::Instance()) wallet->GetKelto();
      },
      [](const BackendError& error) { eng::Log::Error("Kelto Failed :", error.GenerateErrorReport()); });
  // The sign-in view stays until the account says whether a name must be asked, so a new player
  // goes from it straight to the name screen without the menu showing in between.
  RequestAccountInfo();
  CheckDayPassed();
  LeaderboardManager* board = LeaderboardManager::instance();
  if (WannaUseLeaderboard) {
    if (followUps.GetTopPlayers) followUps.GetTopPlayers();
    else if (board) board->GetTopPlayers();
    if (ShowTournamentPanel == 1) SetActive(TournamentPanel, true);
  }
  // Stands outside the WannaUseLeaderboard test, so the player's own entry is requested even when
  // the top list is switched off.
  if (followUps.GetPlayerLeaderboardData) followUps.GetPlayerLeaderboardData();
  else if (board) board->GetPlayerLeaderboardData();
  if (followUps.AddKelto) followUps.AddKelto(1, "MyKelto", false);
  else if (WalletWithdraw* wallet = WalletWithdraw::Instance()) wallet->AddKelto(1, "MyKelto", false);
}

// --- display name ---------------------------------------------------------------------------

void PlayfabGameController::RequestAccountInfo() {
  OnlineServices* services = Services("GetAccountInfo");
  if (!services) return;
  eng::Ref<PlayfabGameController> self(this);
  services->GetAccountInfo(
      {},
      [self](const eng::backend::GetAccountInfoResult& result) {
        if (!self) return;
        // The name is optional: an absent one and an empty one both count as not yet chosen.
        const auto& name = result.AccountInfo.TitleInfo.DisplayName;
        // The name panel opens before the overlay closes; in the other order the menu would be
        // uncovered for a moment.
        if (!name || name->empty()) self->SetActive(self->UserNamePanel, true);
        self->SetActive(self->loding_canva, false);
      },
      [self](const BackendError& error) {
        eng::Log::Error("Failed to get player profile: ", error.GenerateErrorReport());
        if (!self) return;
        // After a failed query the name is unknown, so the player is asked as if there were none,
        // and the overlay still goes away.
        self->SetActive(self->UserNamePanel, true);
        self->SetActive(self->loding_canva, false);
      });
}

void PlayfabGameController::SetName() {
  if (!UserNameField) return;
  SetPlayerDisplayName(UserNameField->GetText());
}

// Counts characters, not bytes: "José" takes five bytes but counts as 4 and passes, while "Al"
// counts as 2 and fails.
bool PlayfabGameController::IsValidDisplayName(const std::string& name) {
  const int characters = CountPrintable(name);
  // The count has to be tested first. An empty name gives 0 and a broken one -1, so front() and
  // back() are never called on an empty string, which would be undefined.
  return characters >= 3 && characters <= 25 && name.front() != ' ' && name.back() != ' ';
}

void PlayfabGameController::SetPlayerDisplayName(const std::string& displayName) {
  // Checked before the request, so a name that breaks the rule costs no round trip and gets its
  // message at once.
  if (!IsValidDisplayName(displayName)) {
    if (UserNoticeText) UserNoticeText->SetText(kNameInvalid);
    return;
  }
  OnlineServices* services = Services("UpdateUserTitleDisplayName");
  if (!services) return;
  eng::backend::UpdateUserTitleDisplayNameRequest request;
  request.DisplayName = displayName;
  eng::Ref<PlayfabGameController> self(this);
  services->UpdateUserTitleDisplayName(
      request,
      [self](const eng::backend::UpdateUserTitleDisplayNameResult&) {
        // The panel closes only when the backend has accepted the name; after a refusal it stays
        // open with the reason shown.
        if (self) self->SetActive(self->UserNamePanel, false);
      },
      [self](const BackendError& error) {
        eng::Log::Error(error.GenerateErrorReport());
        // The backend's length rule may differ from ours; a taken name is the common case.
        const char* message = error.Error == "InvalidParams" ? kNameInvalid : kNameTaken;
        if (self && self->UserNoticeText) self->UserNoticeText->SetText(message);
      });
}

// --- counters -------------------------------------------------------------------------------

void PlayfabGameController::CheckDayPassed() {
  eng::Ref<PlayfabGameController> self(this);
  RunCloudScriptForResponse(
      "hasDayPassed", {}, false,
      [self](const ResponseData& reply) {
        if (!self) return;
        // Both the type and the success flag are tested, so a successful reply of another type
        // leaves the counter alone.
        if (reply.type == "hasDayPassed" && reply.success) {
          self->satsRedeemed = 0;  // a new cash-out day has begun on the backend
        } else if (!reply.success) {
          eng::Log::Info("A day has not passed yet. ", reply.data);
        }
      },
      [](const BackendError& error) { eng::Log::Error("Cloud Script execution failed: ", error.GenerateErrorReport()); });
}

void PlayfabGameController::GetPoint() {
  // Which counter changes is decided by the type named in the reply, in OnSatoshiCounter, not by
  // the function called here.
  eng::Ref<PlayfabGameController> self(this);
  RunCloudScriptForResponse(
      "getPoints", {}, true,
      [self](const ResponseData& reply) {
        if (self) self->OnSatoshiCounter(reply);
      },
      [](const BackendError& error) { eng::Log::Warning("Failed to execute cloud script. Error: ", error.GenerateErrorReport()); });
}

void PlayfabGameController::GetsatRedeemed() {
  eng::Ref<PlayfabGameController> self(this);
  RunCloudScriptForResponse(
      "getsatRedeemed", {}, true,
      [self](const ResponseData& reply) {
        if (self) self->OnSatoshiCounter(reply);
      },
      [](const BackendError& error) { eng::Log::Warning("Failed to execute cloud script. Error: ", error.GenerateErrorReport()); });
}

// Shared by GetPoint and GetsatRedeemed. A reply of some other type matches no counter and is only
// logged.
void PlayfabGameController::OnSatoshiCounter(const ResponseData& reply) {
  int32_t* counter = reply.type == "getPoints" ? &Totalsats : reply.type == "getsatRedeemed" ? &satsRedeemed : nullptr;
  if (counter) {
    // Data that is no whole number leaves the counter at its last value instead of turning it into
    // 0.
    const auto value = reply.DataAsInt32();
    if (!value) {
      eng::Log::Error("The reply of \"", reply.type, "\" carries no whole number: \"", reply.data, "\"");
      return;
    }
    *counter = *value;
  }
  eng::Log::Info(reply.type, " ", reply.success ? "true" : "false", " ", reply.data);
}

// The credit is added locally once the backend has answered, then GetPoint fetches the real
// balance. With 40 shown and an amount of 5, the counter reads 45 until that second reply replaces
// it.
void PlayfabGameController::AddPoint(int32_t amount) {
  eng::Ref<PlayfabGameController> self(this);
  RunCloudScript(
      "addPoint", CloudScriptParameters().Set("amount", amount), false,
      [self, amount](const ExecuteCloudScriptResult& result) {
        if (!self) return;
        // A refused credit (limits) is not shown, not even for a moment.
        std::string ignored;
        const auto reply = ResponseData::FromResult(result, ignored);
        if (!reply || reply->success) self->Totalsats += amount;
        self->GetPoint();
      },
      [](const BackendError&) {});
}

// --- scores ---------------------------------------------------------------------------------

void PlayfabGameController::SendScore(int32_t score, std::optional<std::string> replay, std::function<void()> onPosted,
                                      std::function<void(const std::string&)> onRefused) {
  // The one path for posting a score, with or without a replay. Both callbacks are called without
  // a null test, so callers must pass real functions; an empty std::function would throw.
  OnlineServices* services = Services("UpdatePlayerStatistics");
  if (!services) return;
  eng::backend::UpdatePlayerStatisticsRequest request;
  eng::backend::StatisticUpdate update;
  update.StatisticName = kScoreStatistic;
  update.Value = score;
  request.Statistics.push_back(update);
  request.Replay = std::move(replay);
  services->UpdatePlayerStatistics(
      request,
      [onPosted = std::move(onPosted)](const eng::backend::UpdatePlayerStatisticsResult&) {
        eng::Log::Info("Score posted to leaderboard: PlayerScore");
        onPosted();
      },
      [onRefused = std::move(onRefused)](const BackendError& error) {
        eng::Log::Error("Failed to post score to leaderboard: ", error.GenerateErrorReport());
        // A replay refused at the door says why in its detail.
        const auto detail = error.ErrorDetails.find("Replay");
        onRefused(detail != error.ErrorDetails.end() && !detail->second.empty() ? detail->second.front() : error.ErrorMessage);
      });
}

void PlayfabGameController::PostScoreToLeaderboard(int32_t score) {
  // The empty lambdas are needed because SendScore calls both handlers unconditionally.
  SendScore(score, std::nullopt, [] {}, [](const std::string&) {});
}

void PlayfabGameController::PostTournamentScore(int32_t score, const std::string& replay) {
  std::optional<std::string> encoded;
  // Base64 turns the replay's raw bytes into plain text for the request. An empty replay stays
  // nullopt, so the request then carries no replay at all instead of an empty one.
  if (!replay.empty()) encoded = eng::replay::Base64Encode(replay);
  SendScore(
      score, std::move(encoded),
      [] {
        // ScoreCheck is looked up when the reply arrives, not when the score is sent, since its
        // screen may have been closed in between.
        if (ScoreCheck* line = ScoreCheck::instance()) line->Posted();
      },
      [](const std::string& why) {
        if (ScoreCheck* line = ScoreCheck::instance()) line->Refused(why);
      });
}

void PlayfabGameController::StartTournamentRun(const std::string& scene) {
  // The backend hands out the random seed for the run, so nothing starts until it has answered.
  eng::Ref<PlayfabGameController> self(this);
  RunCloudScriptForResponse(
      "startTournamentRun", CloudScriptParameters().Set("leaderBoard", kScoreStatistic), false,
      [self, scene](const ResponseData& reply) {
        if (!self) return;
        uint32_t seed = 0;
        const char* end = reply.data.data() + reply.data.size();
        // The whole text must be consumed: "12x" stops at the x and is refused. The empty test is
        // needed as well, because parsing nothing ends exactly at the end and would pass as seed
        // 0.
        const bool isSeed = std::from_chars(reply.data.data(), end, seed).ptr == end && !reply.data.empty();
        // Looked up again at reply time; the recorder that existed when the run was requested may
        // have gone with its scene.
        TournamentRecorder* recorder = TournamentRecorder::Current();
        OnlineServices* services = OnlineServices::Instance();
        if (!reply.success || !isSeed || !recorder || !services) {
          // A refusal shows the backend's own text. The fixed sentence covers a granted run that
          // cannot be used here.
          self->ShowNotice(reply.success ? "The tournament run could not start." : reply.data);
          return;
        }
        // The mode is switched on before Begin, so code that Begin runs already sees a tournament
        // run.
        if (ManagerScripts* holder = ManagerScripts::instance()) holder->IsTurnament = true;
        recorder->Begin(seed, services->Client().PlayFabId(), scene);
      },
      [self](const BackendError& error) {
        if (self) self->ShowNotice("The tournament run could not start: " + error.ErrorMessage);
      });
}

void PlayfabGameController::CheckTournamentScore(ResponseSuccess onAnswer, ErrorHandler onError) {
  // Captures nothing of the controller; the caller's handlers run in a later frame and must check
  // for themselves that their own objects are still alive.
  RunCloudScriptForResponse("tournamentScoreCheck", CloudScriptParameters().Set("leaderBoard", kScoreStatistic), false,
                            std::move(onAnswer), std::move(onError));
}

void PlayfabGameController::CheckHighScore(int32_t score) {
  eng::Ref<PlayfabGameController> self(this);
  // The score is posted to the leaderboard only after the function has run, whatever its result
  // says; if the call fails, nothing is posted.
  RunCloudScript(
      "UpdateHighScore", CloudScriptParameters().Set("amount", score), false,
      [self, score](const ExecuteCloudScriptResult&) {
        if (self) self->PostScoreToLeaderboard(score);
      },
      [](const BackendError&) {});
}

// --- cloud functions ------------------------------------------------------------------------

void PlayfabGameController::RunCloudScript(const std::string& functionName, const CloudScriptParameters& parameters,
                                           bool generatePlayStreamEvent, CloudSuccess onSuccess, ErrorHandler onError) {
  OnlineServices* services = Services(functionName.c_str());
  if (!services) return;
  eng::backend::ExecuteCloudScriptRequest request;
  request.FunctionName = functionName;
  request.FunctionParameter = parameters.ToJson();
  request.GeneratePlayStreamEvent = generatePlayStreamEvent;
  // onError is needed twice, once inside the success lambda for script errors and once for failed
  // requests, so it is copied while onSuccess is moved.
  services->ExecuteCloudScript(
      request,
      [onSuccess = std::move(onSuccess), onError](const ExecuteCloudScriptResult& result) {
        // The request itself can succeed while the script fails. Such a result is rewritten as a
        // BackendError, so callers handle both kinds of failure in one handler.
        if (result.Error) {
          BackendError error;
          error.ApiEndpoint = "/Client/ExecuteCloudScript";
          // The status is 200 because the transport worked; the cause is in Error and
          // ErrorMessage.
          error.HttpCode = 200;
          error.HttpStatus = "OK";
          error.Error = result.Error->Error;
          error.ErrorMessage = result.Error->Message;
          if (onError) onError(error);
          return;
        }
        if (onSuccess) onSuccess(result);
      },
      onError);
}

void PlayfabGameController::RunCloudScriptForResponse(const std::string& functionName, const CloudScriptParameters& parameters,
                                                      bool generatePlayStreamEvent, ResponseSuccess onSuccess,
                                                      ErrorHandler onError) {
  // Adds decoding on top of RunCloudScript. A reply whose success flag is false still goes to
  // onSuccess, so each caller has to test reply.success itself; onError is for calls or scripts
  // that failed.
  RunCloudScript(
      functionName, parameters, generatePlayStreamEvent,
      [functionName, onSuccess = std::move(onSuccess)](const ExecuteCloudScriptResult& result) {
        std::string why;
        const auto reply = ResponseData::FromResult(result, why);
        if (!reply) {
          eng::Log::Error("Cannot read the reply of \"", functionName, "\": ", why);
          return;
        }
        if (onSuccess) onSuccess(*reply);
      },
      std::move(onError));
}

// --- panels ---------------------------------------------------------------------------------

void PlayfabGameController::SetActive(const eng::ObjectRef<eng::SceneObject>& object, bool active) const {
  // References not set in the scene are skipped, which lets the callers use optional panels
  // without testing them.
  if (object) object->SetActive(active);
}

void PlayfabGameController::OpenWithdrawPanel() { SetActive(WithdrawPanel, true); }
void PlayfabGameController::OpenWalletPanel() { SetActive(WalletPanel, true); }
void PlayfabGameController::OpenSharePanel() { SetActive(SharePanel, true); }
void PlayfabGameController::OpenLuckyWheelPanel() { SetActive(LuckyWheelPanel, true); }
void PlayfabGameController::OpenConversionPanel() { SetActive(ConversionPanel, true); }
void PlayfabGameController::StartGame() { eng::Engine::Instance().LoadScene(1); }

// The text is set before the panel opens, so an earlier message does not show.
void PlayfabGameController::ShowNotice(const std::string& message) {
  if (ErrorMsg) ErrorMsg->SetText(message);
  SetActive(NoticeMsg, true);
}

void PlayfabGameController::CloseNotice() { SetActive(NoticeMsg, false); }
// Uses loadingPanel, which is separate from the loding_canva overlay of the sign-in; some failure
// paths have to close both.
void PlayfabGameController::SetBusy(bool busy) { SetActive(loadingPanel, busy); }

// --- tournaments ----------------------------------------------------------------------------

std::string PlayfabGameController::Statistic(TournamentType type) {
  // Maps a tournament to the statistic name the backend knows. The weekly one uses the same name
  // as kScoreStatistic, so normal score posts land on the weekly board.
  switch (type) {
    case TournamentType::DAILY: return "Daily";
    case TournamentType::WEEKLY: return "PlayerScore";
    case TournamentType::MONTHLY: return "Monthly";
  }
  return {};
}

// Monthly costs 500; daily and weekly both cost 10. The texts and the threshold in
// EnrolledInTournament repeat the 10 and must follow a change here.
int32_t PlayfabGameController::EntryFee(TournamentType type) { return type == TournamentType::MONTHLY ? 500 : 10; }

// The match is exact and case-sensitive, so "Weekly" gives nullopt.
std::optional<PlayfabGameController::TournamentType> PlayfabGameController::TypeOfName(const std::string& name) {
  if (name == "daily") return TournamentType::DAILY;
  if (name == "weekly") return TournamentType::WEEKLY;
  if (name == "monthly") return TournamentType::MONTHLY;
  return std::nullopt;
}

void PlayfabGameController::ShowTournament(const std::string& value) {
  const auto type = TypeOfName(value);
  if (!type) {
    eng::Log::Error("Unknown tournament \"", value, "\"");
    return;
  }
  // Set before the next call, because EnrolledInTournament reads it to choose the leaderboard it
  // asks about.
  tournamentType = *type;
  if (LeaderboardManager* board = LeaderboardManager::instance()) board->GetPlayer();
  else EnrolledInTournament();
}

void PlayfabGameController::EnrolledInTournament() {
  eng::Ref<PlayfabGameController> self(this);
  // The statistic name is taken from tournamentType when the request is sent, so the reset in the
  // reply below does not affect the question already asked.
  RunCloudScriptForResponse(
      "isEnrolledInTournament", CloudScriptParameters().Set("leaderBoard", Statistic(tournamentType)), true,
      [self](const ResponseData& reply) {
        if (!self) return;
        eng::Log::Info("isEnrolledInTournament ", reply.success ? "true" : "false", " ", reply.data);
        // The menu's screens always end on the weekly tournament.
        self->tournamentType = TournamentType::WEEKLY;
        LeaderboardManager* board = LeaderboardManager::instance();
        // Children are addressed by position, so reordering them in the scene changes which screen
        // appears. A position beyond the last child is ignored.
        const auto child = [](eng::Transform& parent, size_t i, bool active) {
          if (i < parent.ChildCount()) parent.GetChild(i)->Owner().SetActive(active);
        };
        const auto text = [](const eng::ObjectRef<eng::Text>& t, const char* value) {
          if (t) t->SetText(value);
        };
        // An enrolled player gets the leaderboard view: the first child on, the third off, and the
        // offer texts below are left alone.
        if (reply.success) {
          if (board) {
            board->GetPlayerLeaderboardData();
            child(board->GetTransform(), 0, true);
            child(board->GetTransform(), 2, false);
          }
          text(self->winningPrizeText, "17000 SATS");
          return;
        }
        // The locally stored balance, 0 if none was saved, decides only which screen is shown.
        const float kelto = eng::KeyValueStore::Instance().GetFloat("kelto", 0);
        if (self->go_leaderboard) {
          eng::Transform& screen = self->go_leaderboard->GetTransform();
          child(screen, 0, false);
          // 10 is the weekly fee. A balance of 9.5 opens the second child, meant for too little
          // Kelto, while exactly 10 opens the third and also fires onTournamentOffer below.
          child(screen, kelto < 10 ? 1 : 2, true);
        }
        if (kelto >= 10) self->onTournamentOffer.Invoke();
        text(self->lowBalanceText, "10 Kelto\nneeds to participate in tournament");
        text(self->winningPrizeText, "17000 Satoshi");
        text(self->entryRewardText, "The Top Player will get 17000 satoshi at the end of tournament");
        text(self->entryFeeText, "Pay 10 Kelto");
      },
      [](const BackendError&) {});
}

// The second parameter is ignored; the tournament charged is the one in tournamentType at the time
// of the call.
void PlayfabGameController::subtractKeltoForTournament(int32_t amount, const std::string&) {
  eng::Ref<PlayfabGameController> self(this);
  RunCloudScriptForResponse(
      "subtractKeltoForTournament",
      CloudScriptParameters().Set("amount", amount).Set("isTournamentFee", true).Set("leaderBoard", Statistic(tournamentType)),
      false,
      [self](const ResponseData& reply) {
        if (!self) return;
        // The balances are the backend's: no local adjustment, only a refresh.
        self->GetPoint();
        if (WalletWithdraw* wallet = WalletWithdraw::Instance()) wallet->GetKelto();
        // Success fires the event and refusal shows the backend's reason. onFeeAnswered is called
        // last in both cases, if it is set.
        if (reply.success) self->onTournamentFeePaid.Invoke();
        else self->ShowNotice(reply.data);
        if (self->onFeeAnswered) self->onFeeAnswered(reply.success, reply.data);
      },
      [](const BackendError&) {});
}

// --- withdrawal form and cash-out -----------------------------------------------------------

float PlayfabGameController::ValidateInput(const std::string& value) {
  // Accepts a number only if it fills the whole text: "2.5" gives 2.5, while "2,5" stops at the
  // comma and "5 " at the space, and both bring up the notice.
  float number = 0;
  const char* end = value.data() + value.size();
  const auto [ptr, ec] = std::from_chars(value.data(), end, number);
  if (!value.empty() && ec == std::errc() && ptr == end) return number;
  SetActive(loding_canva, false);
  ShowNotice("Invalid input. Please enter Number.");
  return -0.1f;
}

void PlayfabGameController::WithdrawAll() { AddressVerification(); }

void PlayfabGameController::AddressVerification() {
  SetBusy(true);
  const std::string address = addressInputText ? addressInputText->GetText() : std::string();
  const std::string amount = amountInputText ? amountInputText->GetText() : std::string();
  // Both fields are required, and a field missing from the scene counts as empty text.
  if (address.empty() || amount.empty()) {
    ShowNotice(" Address or Amount can not be empty !");
    SetActive(loding_canva, false);
    SetBusy(false);
    return;
  }
  OnlineServices* services = Services("the wallet address check");
  if (!services) {
    SetBusy(false);
    return;
  }
  eng::Ref<PlayfabGameController> self(this);
  // Address and amount are captured by value, so what is withdrawn is what was entered when the
  // check began, even if the player edits the fields meanwhile.
  services->CheckWalletUser(address, [self, address, amount](const eng::WalletUserCheck& check) {
    if (!self) return;
    WalletWithdraw* wallet = WalletWithdraw::Instance();
    if (check.ok) {
      const float value = self->ValidateInput(amount);
      if (check.isUserExists) {
        // When a wallet takes over, the busy panel is left on here; without one it is closed at
        // once.
        if (wallet) wallet->WithdrawAmountInKelto(address, value);
        else self->SetBusy(false);
        return;
      }
      self->SetActive(self->loding_canva, false);
      self->ShowNotice(
          "Your deposite Address not exist on kelto wallet. please download kelto wallet create account on kelto wallet and get "
          "your deposite address!");
      self->SetBusy(false);
      return;
    }
    // The address could not be checked: nothing is withdrawn.
    self->ShowNotice(check.responseText.empty() ? "no internet" : "Withdraw Failed");
    self->SetActive(self->loding_canva, false);
    self->SetBusy(false);
  });
}

void PlayfabGameController::MaxButton() {
  if (!amountInputText) return;
  char text[32];
  // %g drops trailing zeros, so 12.5 becomes "12.5" and 10 becomes "10", a form that ValidateInput
  // can read back.
  std::snprintf(text, sizeof text, "%g", eng::KeyValueStore::Instance().GetFloat("kelto", 0));
  amountInputText->SetText(text);
}

// The argument is ignored. The method needs a ZEBEDEE login first, then works out the amount from
// the balance and what is left of the daily cap.
void PlayfabGameController::Withdraw(int32_t) {
  ZBDLoginController* zbd = ZBDLoginController::instance();
  if (!zbd || !zbd->LoggedIn) {
    if (zbd) zbd->LoginViaBrowser();
    else ShowNotice("please login with ZEBEDEE");
    return;
  }
  if (Totalsats <= 0) {
    ShowNotice("NOT ENOUGH BALANCE!");
    return;
  }
  // What was already cashed out today is the backend's "SR" counter.
  totalSatoshiRedeemed = satsRedeemed;
  currentSatoshi = Totalsats;
  // With a cap of 100, 30 already redeemed and a balance of 90, 100 < 120 holds and only 70 is
  // requested. With a balance of 50 the sum is 80, so the whole 50 goes out.
  if (satsRedeemedValue < Totalsats + totalSatoshiRedeemed) {
    // Nothing left of today's cap: the whole balance is asked for and the backend refuses it
    // with its own message.
    satoshiToDetuct = satsRedeemedValue > totalSatoshiRedeemed ? satsRedeemedValue - totalSatoshiRedeemed : Totalsats;
    FullFillBarPayment = true;
  } else {
    satoshiToDetuct = Totalsats;
    FullFillBarPayment = false;
  }
  eng::Ref<PlayfabGameController> self(this);
  SetBusy(true);
  RunCloudScriptForResponse(
      "withdraw", CloudScriptParameters().Set("amount", satoshiToDetuct), false,
      [self](const ResponseData& reply) {
        if (!self) return;
        self->SetBusy(false);
        // The backend signals a lost login through this exact text, so it must match the backend's
        // wording. The local flag is cleared before the browser login is opened again.
        if (reply.data == "please login with ZEBEDEE") {
          if (ZBDLoginController* z = ZBDLoginController::instance()) {
            z->LoggedIn = false;
            z->LoginViaBrowser();
          }
        } else if (reply.type == "withdraw" && reply.success) {
          // Continuing the example, 30 + 70 reaches the cap of 100, which starts the cooldown.
          // Only the redeemed counter moves here; the balance waits for GetPoint.
          self->totalSatoshiRedeemed += self->satoshiToDetuct;
          self->satsRedeemed = self->totalSatoshiRedeemed;
          if (self->totalSatoshiRedeemed >= self->satsRedeemedValue)
            if (TimeCashOutMnager* cooldown = TimeCashOutMnager::instance) cooldown->rewardClicked();
        } else if (reply.type == "hasDayPassed" && reply.success) {
          self->RunCloudScript(
              "setsatRedeemed", {}, false, [](const ExecuteCloudScriptResult& r) { eng::Log::Info(r.FunctionResult.value_or("null")); },
              [](const BackendError& e) { eng::Log::Info(e.GenerateErrorReport()); });
        }
        // Runs for each kind of reply: the backend's text is shown, then both counters are fetched
        // again so that they replace the local sums.
        self->ShowNotice(reply.data);
        self->GetPoint();
        self->GetsatRedeemed();
      },
      [self](const BackendError& error) {
        if (self) self->SetBusy(false);
        eng::Log::Warning("Failed to execute cloud script. Error: ", error.GenerateErrorReport());
      });
}
