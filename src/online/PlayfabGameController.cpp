#include "online/PlayfabGameController.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/DeviceId.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "online/OnlineServices.h"

#include <utility>

namespace {

using eng::backend::BackendError;
using eng::backend::ExecuteCloudScriptResult;

constexpr const char* kNameTaken = "*Name is already exist.";
constexpr const char* kNameInvalid = "*Name must be 3 to 25 characters, with no space at either end.";
constexpr const char* kScoreStatistic = "PlayerScore";

OnlineServices* Services(const char* call) {
  OnlineServices* services = OnlineServices::Instance();
  if (!services) eng::Log::Error("The online services are not running; ", call, " was not sent");
  return services;
}

// Number of UTF-8 characters, or -1 when a control character (or a broken sequence) is met.
int CountPrintable(const std::string& text) {
  int count = 0;
  for (size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    const size_t length = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (length == 0 || i + length > text.size()) return -1;
    if (length == 1 && (c < 0x20 || c == 0x7f)) return -1;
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
  if (_instance && _instance != this) {
    eng::Destroy(Owner());
    return;
  }
  _instance = this;
  if (!GetTransform().Parent()) eng::DontDestroyOnLoad(Owner());
  if (noticeCloseButton) noticeCloseButton->OnClick.Subscribe(this, &PlayfabGameController::CloseNotice);
  if (userNameOkButton) userNameOkButton->OnClick.Subscribe(this, &PlayfabGameController::SetName);
}

void PlayfabGameController::Start() {
  // A copy waiting for its destruction at the end of this frame must not sign in again.
  if (_instance != this) return;
  Login();
}

void PlayfabGameController::OnDestroy() {
  if (_instance != this) return;
  _instance = nullptr;
  if (noticeCloseButton) noticeCloseButton->OnClick.UnsubscribeAll(this);
  if (userNameOkButton) userNameOkButton->OnClick.UnsubscribeAll(this);
}

// --- login ----------------------------------------------------------------------------------

void PlayfabGameController::Login() {
  SetActive(loding_canva, true);
  OnlineServices* services = Services("LoginWithCustomID");
  if (!services) return;
  if (services->Client().Settings().titleId.empty()) {
    eng::backend::BackendSettings settings = services->Client().Settings();
    settings.titleId = titleId;
    services->Client().SetSettings(std::move(settings));
  }
  eng::backend::LoginWithCustomIDRequest request;
  request.CustomId = eng::DeviceId::Get() + "1";
  request.CreateAccount = true;
  eng::backend::GetPlayerCombinedInfoRequestParams params;
  params.GetUserAccountInfo = info.GetUserAccountInfo;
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
      [](const BackendError& error) { eng::Log::Error("Failed to log in to PlayFab. Error: ", error.GenerateErrorReport()); });
}

void PlayfabGameController::OnLoginSuccess(const eng::backend::LoginResult& result) {
  eng::Log::Info("Successfully logged in to PlayFab.", result.PlayFabId);

  // A currency the result does not carry keeps the counter as it was.
  const auto currency = [&result](const char* code, int32_t& counter) {
    if (result.InfoResultPayload) {
      const auto& balances = result.InfoResultPayload->UserVirtualCurrency;
      if (const auto it = balances.find(code); it != balances.end()) {
        counter = it->second;
        return;
      }
    }
    eng::Log::Warning("The login result carries no \"", code, "\" balance");
  };
  currency("PT", Totalsats);
  currency("SR", satsRedeemed);

  eng::Ref<PlayfabGameController> self(this);
  RunCloudScript(
      "createUser", {}, true,
      [self](const ExecuteCloudScriptResult& reply) {
        eng::Log::Info(reply.FunctionResult.value_or("null"));
        if (self && self->followUps.GetKelto) self->followUps.GetKelto();
      },
      [](const BackendError& error) { eng::Log::Error("Kelto Failed :", error.GenerateErrorReport()); });
  RequestAccountInfo();
  SetActive(loding_canva, false);
  CheckDayPassed();
  if (WannaUseLeaderboard) {
    if (followUps.GetTopPlayers) followUps.GetTopPlayers();
    if (ShowTournamentPanel == 1) SetActive(TournamentPanel, true);
  }
  if (followUps.GetPlayerLeaderboardData) followUps.GetPlayerLeaderboardData();
  if (followUps.AddKelto) followUps.AddKelto(1, "MyKelto", false);
}

// --- display name ---------------------------------------------------------------------------

void PlayfabGameController::RequestAccountInfo() {
  OnlineServices* services = Services("GetAccountInfo");
  if (!services) return;
  eng::Ref<PlayfabGameController> self(this);
  services->GetAccountInfo(
      {},
      [self](const eng::backend::GetAccountInfoResult& result) {
        const auto& name = result.AccountInfo.TitleInfo.DisplayName;
        if (self && (!name || name->empty())) self->SetActive(self->UserNamePanel, true);
      },
      [self](const BackendError& error) {
        eng::Log::Error("Failed to get player profile: ", error.GenerateErrorReport());
        if (self) self->SetActive(self->UserNamePanel, true);
      });
}

void PlayfabGameController::SetName() {
  if (!UserNameField) return;
  SetPlayerDisplayName(UserNameField->GetText());
}

bool PlayfabGameController::IsValidDisplayName(const std::string& name) {
  const int characters = CountPrintable(name);
  return characters >= 3 && characters <= 25 && name.front() != ' ' && name.back() != ' ';
}

void PlayfabGameController::SetPlayerDisplayName(const std::string& displayName) {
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
        if (reply.type == "hasDayPassed" && reply.success) {
          self->satsRedeemed = 0;  // a new cash-out day has begun on the backend
        } else if (!reply.success) {
          eng::Log::Info("A day has not passed yet. ", reply.data);
        }
      },
      [](const BackendError& error) { eng::Log::Error("Cloud Script execution failed: ", error.GenerateErrorReport()); });
}

void PlayfabGameController::GetPoint() {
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

void PlayfabGameController::OnSatoshiCounter(const ResponseData& reply) {
  int32_t* counter = reply.type == "getPoints" ? &Totalsats : reply.type == "getsatRedeemed" ? &satsRedeemed : nullptr;
  if (counter) {
    const auto value = reply.DataAsInt32();
    if (!value) {
      eng::Log::Error("The reply of \"", reply.type, "\" carries no whole number: \"", reply.data, "\"");
      return;
    }
    *counter = *value;
  }
  eng::Log::Info(reply.type, " ", reply.success ? "true" : "false", " ", reply.data);
}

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

void PlayfabGameController::PostScoreToLeaderboard(int32_t score) {
  OnlineServices* services = Services("UpdatePlayerStatistics");
  if (!services) return;
  eng::backend::UpdatePlayerStatisticsRequest request;
  eng::backend::StatisticUpdate update;
  update.StatisticName = kScoreStatistic;
  update.Value = score;
  request.Statistics.push_back(update);
  services->UpdatePlayerStatistics(
      request, [](const eng::backend::UpdatePlayerStatisticsResult&) { eng::Log::Info("Score posted to leaderboard: PlayerScore"); },
      [](const BackendError& error) { eng::Log::Error("Failed to post score to leaderboard: ", error.GenerateErrorReport()); });
}

void PlayfabGameController::CheckHighScore(int32_t score) {
  eng::Ref<PlayfabGameController> self(this);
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
  services->ExecuteCloudScript(
      request,
      [onSuccess = std::move(onSuccess), onError](const ExecuteCloudScriptResult& result) {
        if (result.Error) {
          BackendError error;
          error.ApiEndpoint = "/Client/ExecuteCloudScript";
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
  if (object) object->SetActive(active);
}

void PlayfabGameController::OpenWithdrawPanel() { SetActive(WithdrawPanel, true); }
void PlayfabGameController::OpenSharePanel() { SetActive(SharePanel, true); }
void PlayfabGameController::OpenLuckyWheelPanel() { SetActive(LuckyWheelPanel, true); }
void PlayfabGameController::StartGame() { eng::Engine::Instance().LoadScene(1); }

void PlayfabGameController::ShowNotice(const std::string& message) {
  if (ErrorMsg) ErrorMsg->SetText(message);
  SetActive(NoticeMsg, true);
}

void PlayfabGameController::CloseNotice() { SetActive(NoticeMsg, false); }
void PlayfabGameController::SetBusy(bool busy) { SetActive(loadingPanel, busy); }
