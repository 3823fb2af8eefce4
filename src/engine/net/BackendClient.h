// Network services of the engine (folder net/): the asynchronous HttpClient, this
// game-backend client library, and WebServiceClient for the small outside JSON services.
//
// BackendClient speaks the hosted game backend's client protocol: POST <base>/Client/<Call>
// with a JSON body, the session ticket in X-Authorization. Each call takes one success and
// one error handler; exactly one of them runs, later, inside the HttpClient's Poll() on the
// main thread (the frame loop polls once per frame). A reply that cannot be read as the
// call's result goes to that call's error handler only.
//
//   eng::HttpClient http;
//   eng::backend::BackendClient client(http, {.titleId = "ABCD", .baseUrl = "http://127.0.0.1:5000"});
//   client.LoginWithCustomID({.CustomId = id, .CreateAccount = true}, onLogin, onError);
//   ... every frame: http.Poll();
//
// The session ticket from the last login lives only in memory; it is never logged or stored.
// The backend lets a ticket lapse (after a day): a call it refuses for the ticket signs in again
// once with the last login's request and is sent again; only when that fails does the call's
// error handler run, with the refusal.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/net/BackendError.h"
#include "engine/net/BackendTypes.h"
#include "engine/net/HttpClient.h"

namespace eng::backend {

namespace detail {
struct Session;
}

struct BackendSettings {
  std::string titleId;
  // A full "http(s)://host[:port]" base used as it is; empty = the hosted title's address,
  // "https://<titleId>.playfabapi.com".
  std::string baseUrl;
  std::string sdkHeader = "EngineCppSdk-1.0";  // X-PlayFabSDK
  double timeoutSeconds = 15;

  std::string ApiBase() const;
};

class BackendClient {
 public:
  using ErrorCallback = std::function<void(const BackendError&)>;
  template <class Result> using Callback = std::function<void(const Result&)>;

  // `http` must outlive this client. Handlers of calls in flight when the client is
  // destroyed never run.
  BackendClient(HttpClient& http, BackendSettings settings);
  ~BackendClient();
  BackendClient(const BackendClient&) = delete;
  BackendClient& operator=(const BackendClient&) = delete;

  void LoginWithCustomID(const LoginWithCustomIDRequest& request, Callback<LoginResult> onSuccess, ErrorCallback onError);
  void GetAccountInfo(const GetAccountInfoRequest& request, Callback<GetAccountInfoResult> onSuccess, ErrorCallback onError);
  void UpdateUserTitleDisplayName(const UpdateUserTitleDisplayNameRequest& request,
                                  Callback<UpdateUserTitleDisplayNameResult> onSuccess, ErrorCallback onError);
  void UpdatePlayerStatistics(const UpdatePlayerStatisticsRequest& request, Callback<UpdatePlayerStatisticsResult> onSuccess,
                              ErrorCallback onError);
  void GetLeaderboard(const GetLeaderboardRequest& request, Callback<GetLeaderboardResult> onSuccess, ErrorCallback onError);
  void GetLeaderboardAroundPlayer(const GetLeaderboardAroundPlayerRequest& request,
                                  Callback<GetLeaderboardAroundPlayerResult> onSuccess, ErrorCallback onError);
  void ExecuteCloudScript(const ExecuteCloudScriptRequest& request, Callback<ExecuteCloudScriptResult> onSuccess,
                          ErrorCallback onError);

  bool IsClientLoggedIn() const;
  // The signed-in player's id, "" before the first successful login.
  std::string PlayFabId() const;
  void ForgetSession();

  const BackendSettings& Settings() const;
  // Changing the title id or base address affects calls made afterwards.
  void SetSettings(BackendSettings settings);

 private:
  std::shared_ptr<detail::Session> _session;
  HttpClient& _http;
};

}  // namespace eng::backend
