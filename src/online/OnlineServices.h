// The online layer's services, one per process, created by the app at start and added to the
// engine as a system: the HTTP client (its completions delivered in the frame's async phase),
// the game-backend client, the outside web services, and — when no backend address is
// configured — the local game backend, started here in-process on 127.0.0.1 with a random port
// and its database in the data directory.
//
//   OnlineServices online(OnlineOptions{.backendUrl = options.backend, .offline = options.offline});
//   engine.AddSystem(&online);
//   ... scenes run; game code reaches it through OnlineServices::Instance() ...
//
// Offline (--offline, or the local backend failed to start) every call below fails through its
// error handler, delivered like any reply in a later frame; the game keeps running.
// Main thread only, except that the local backend serves on its own threads.
#pragma once

#include "backend/ServerOptions.h"
#include "engine/core/Engine.h"
#include "engine/net/BackendClient.h"
#include "engine/net/HttpClient.h"
#include "engine/net/WebServiceClient.h"

#include <functional>
#include <memory>
#include <string>

namespace kfb {
class Server;
}

struct OnlineOptions {
  std::string backendUrl;   // --backend: a full http(s) base that replaces the configured address
  bool offline = false;     // --offline: no network at all
  std::string configPath = "config/online.json";  // under the content root; missing = defaults
  // Adjusts the in-process backend's rules before it starts (tests: clock, limits).
  std::function<void(kfb::ServerOptions&)> tuneLocalServer;
};

class OnlineServices final : public eng::EngineSystem {
 public:
  template <class Result> using Callback = eng::backend::BackendClient::Callback<Result>;
  using ErrorCallback = eng::backend::BackendClient::ErrorCallback;

  // Reads the configuration and starts what it asks for. The first instance becomes Instance();
  // a second one (a mistake) is logged and works only through its own reference.
  explicit OnlineServices(const OnlineOptions& options = {});
  // Drops the HTTP client (closing its keep-alive connections) before the local backend stops.
  ~OnlineServices() override;
  OnlineServices(const OnlineServices&) = delete;
  OnlineServices& operator=(const OnlineServices&) = delete;

  static OnlineServices* Instance() { return _instance; }

  // Runs the replies that arrived since the last frame.
  void DeliverAsync() override;

  bool Offline() const { return !_offlineReason.empty(); }
  const std::string& OfflineReason() const { return _offlineReason; }
  bool LocalBackendRunning() const;

  // Resolved addresses ("" when unknown: the calls that need one fail).
  const std::string& TitleId() const { return _titleId; }
  const std::string& BackendBaseUrl() const { return _backendBase; }  // "" = the hosted title
  const std::string& WalletUserExistsUrl() const { return _walletUrl; }
  const std::string& WorldTimeUrl() const { return _worldTimeUrl; }
  const std::string& PaymentBaseUrl() const { return _paymentUrl; }
  const std::string& PaymentClientId() const { return _paymentClientId; }
  const std::string& PaymentRedirectUrl() const { return _paymentRedirectUrl; }
  const std::string& WalletAppStoreUrl() const { return _walletAppStoreUrl; }

  eng::HttpClient& Http() { return *_http; }
  // The client library itself (title id and base address settings, session state).
  eng::backend::BackendClient& Client() { return *_client; }

  // The backend calls, as the client library makes them, or failed at once when offline.
  void LoginWithCustomID(const eng::backend::LoginWithCustomIDRequest& request, Callback<eng::backend::LoginResult> onSuccess,
                         ErrorCallback onError);
  void GetAccountInfo(const eng::backend::GetAccountInfoRequest& request, Callback<eng::backend::GetAccountInfoResult> onSuccess,
                      ErrorCallback onError);
  void UpdateUserTitleDisplayName(const eng::backend::UpdateUserTitleDisplayNameRequest& request,
                                  Callback<eng::backend::UpdateUserTitleDisplayNameResult> onSuccess, ErrorCallback onError);
  void UpdatePlayerStatistics(const eng::backend::UpdatePlayerStatisticsRequest& request,
                              Callback<eng::backend::UpdatePlayerStatisticsResult> onSuccess, ErrorCallback onError);
  void GetLeaderboard(const eng::backend::GetLeaderboardRequest& request, Callback<eng::backend::GetLeaderboardResult> onSuccess,
                      ErrorCallback onError);
  void GetLeaderboardAroundPlayer(const eng::backend::GetLeaderboardAroundPlayerRequest& request,
                                  Callback<eng::backend::GetLeaderboardAroundPlayerResult> onSuccess, ErrorCallback onError);
  void ExecuteCloudScript(const eng::backend::ExecuteCloudScriptRequest& request,
                          Callback<eng::backend::ExecuteCloudScriptResult> onSuccess, ErrorCallback onError);

  // The wallet service's user-exists check and the world-time service; offline or without an
  // address they fail at once with no reply (httpStatus 0, empty responseText).
  void CheckWalletUser(const std::string& address, std::function<void(const eng::WalletUserCheck&)> done);
  void GetWorldTime(std::function<void(const eng::WorldTime&)> done);

 private:
  void Configure(const OnlineOptions& options);
  // The in-process backend (OnlineLocalBackend.cpp): started on 127.0.0.1, with the service
  // addresses set to its paths. A page cannot start one (OnlineLocalBackendWeb.cpp).
  struct LocalAddresses {
    std::string base, walletUserExists, worldTime, paymentBase;
  };
  bool StartLocalBackend(const OnlineOptions& options, const std::string& databaseName, LocalAddresses& addresses);
  void StopLocalBackend();
  // The error every call gets while offline, for `endpoint` ("/Client/<Call>").
  eng::backend::BackendError OfflineError(const std::string& endpoint) const;
  template <class Request, class Result>
  void Call(void (eng::backend::BackendClient::*method)(const Request&, Callback<Result>, ErrorCallback), const char* name,
            const Request& request, Callback<Result> onSuccess, ErrorCallback onError);

  static inline OnlineServices* _instance = nullptr;

  // Declared first so that it is destroyed last: the clients below must be gone before it stops.
  // Shared, so that only the file that starts it needs the server's type.
  std::shared_ptr<kfb::Server> _localBackend;
  std::unique_ptr<eng::HttpClient> _http;
  std::unique_ptr<eng::backend::BackendClient> _client;
  std::unique_ptr<eng::WebServiceClient> _web;

  std::string _offlineReason;
  std::string _titleId, _backendBase, _walletUrl, _worldTimeUrl, _paymentUrl, _paymentClientId, _paymentRedirectUrl,
      _walletAppStoreUrl;
  double _timeoutSeconds = 15;
};
