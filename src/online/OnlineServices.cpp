/*
 * Gives the game one entry point to the backend, the wallet check and the world clock. The
 * constructor runs Configure() to settle the addresses, starting a local backend if asked, and
 * then builds both clients on one shared HTTP client. Requests go out through Call() or the two
 * web-service methods. When the services are off, the failure is handed to the HTTP client's
 * Defer(), so callers get it through their usual callbacks. DeliverAsync() polls the HTTP client
 * and, for the registered instance, the deep links.
 */
#include "online/OnlineServices.h"

#include "engine/assets/Asset.h"
#include "engine/platform/DeepLinks.h"
#include "engine/core/Log.h"
#include "engine/storage/DataDirectory.h"
#include "online/OnlineConfig.h"

#include <utility>

namespace {

bool IsHttpAddress(const std::string& url) { return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0; }

std::string WithoutTrailingSlash(std::string url) {
  while (!url.empty() && url.back() == '/') url.pop_back();
  return url;
}

// A configured service address: "local" is the matching path of the backend in use.
std::string ServiceAddress(const std::string& configured, const std::string& localAddress) {
  // An empty configured address is passed through as it is, and the service methods then report it
  // as not configured.
  return configured == OnlineConfig::kLocal ? localAddress : configured;
}

}  // namespace

OnlineServices::OnlineServices(const OnlineOptions& options) {
  if (_instance)
    eng::Log::Error("A second set of online services was created; OnlineServices::Instance() stays the first");
  else
    _instance = this;
  // The order matters: both clients are built on this object, and Configure() has to set the
  // title, base address and timeout before they are copied into the settings.
  _http = std::make_unique<eng::HttpClient>();
  Configure(options);
  eng::backend::BackendSettings settings;
  settings.titleId = _titleId;
  settings.baseUrl = _backendBase;
  settings.timeoutSeconds = _timeoutSeconds;
  _client = std::make_unique<eng::backend::BackendClient>(*_http, settings);
  _web = std::make_unique<eng::WebServiceClient>(*_http, _timeoutSeconds);
}

// Teardown runs against the order of construction. The object leaves the engine's systems first,
// and both clients go before the HTTP client they were built on.
OnlineServices::~OnlineServices() {
  eng::Engine::Instance().RemoveSystem(this);
  // The listener is shared by the process, so a second set of services must not stop it for the
  // first.
  if (_instance == this) eng::DeepLinks::Instance().StopLoopbackListener();
  _web.reset();
  _client.reset();
  _http.reset();  // closes its keep-alive connections, so the backend stops at once
  StopLocalBackend();
  if (_instance == this) _instance = nullptr;
}

void OnlineServices::Configure(const OnlineOptions& options) {
  OnlineConfig defaults;
  // Points at the defaults until a load succeeds, so a missing file and a failed load both end
  // with usable values.
  const OnlineConfig* config = &defaults;
  if (!eng::Assets::Exists(options.configPath))
    eng::Log::Warning("No online configuration at ", options.configPath, "; using the defaults");
  else if (const OnlineConfig* loaded = eng::Assets::Load<OnlineConfig>(options.configPath))
    config = loaded;
  // Copied ahead of the early returns below, so the wallet app's store page and the payment
  // identifiers are set even when the services are off.
  _titleId = config->titleId;
  _timeoutSeconds = config->timeoutSeconds;
  _paymentClientId = config->paymentClientId;
  _paymentRedirectUrl = config->paymentRedirectUrl;
  _walletAppStoreUrl = config->walletAppStoreUrl;

  if (options.offline) {
    _offlineReason = "the online services are off (--offline)";
    eng::Log::Info("Online services are off (--offline)");
    return;
  }
  // An address given in the options wins over the configuration file.
  const std::string backend = options.backendUrl.empty() ? config->backendUrl : options.backendUrl;
  if (backend == OnlineConfig::kLocal) {
    LocalAddresses local;
    if (!StartLocalBackend(options, config->localDatabase, local)) {
      _offlineReason = "the local backend could not start";
      eng::Log::Error("The local backend could not start; the online services are off");
      return;
    }
    _backendBase = local.base;
    // Each service is resolved separately, so a full address in the configuration is kept even
    // beside a local backend.
    _walletUrl = ServiceAddress(config->walletUserExistsUrl, local.walletUserExists);
    _worldTimeUrl = ServiceAddress(config->worldTimeUrl, local.worldTime);
    _paymentUrl = ServiceAddress(config->paymentBaseUrl, local.paymentBase);
    eng::Log::Info("Online services: local backend at ", _backendBase);
    return;
  }
  // An empty address is let through because it stands for the hosted title.
  if (!backend.empty() && !IsHttpAddress(backend)) {
    _offlineReason = "the backend address is not an http(s) address";
    eng::Log::Error("The backend address \"", backend, "\" is not an http(s) address; the online services are off");
    return;
  }
  // Another keepfall-backend serves the outside services on its own paths; the hosted title
  // does not, so "local" addresses stay unknown there.
  const std::string base = WithoutTrailingSlash(backend);
  _backendBase = base;
  _walletUrl = ServiceAddress(config->walletUserExistsUrl, base.empty() ? "" : base + "/wallet/api/user/user-exists?address=");
  _worldTimeUrl = ServiceAddress(config->worldTimeUrl, base.empty() ? "" : base + "/worldtime/api/ip");
  _paymentUrl = ServiceAddress(config->paymentBaseUrl, base.empty() ? "" : base + "/payment/");
  eng::Log::Info("Online services: backend at ", base.empty() ? std::string("the hosted title ") + _titleId : base);
}

void OnlineServices::DeliverAsync() {
  // Each instance polls its own HTTP client, while the shared deep links are left to the
  // registered instance.
  _http->Poll();
  // Deep links (the browser's redirect back into the game) arrive on the listener's thread.
  if (_instance == this) eng::DeepLinks::Instance().Poll();
}

// Takes the form of a connection error, so a caller's error handler needs no separate case for
// being offline; the message carries the reason recorded by Configure().
eng::backend::BackendError OnlineServices::OfflineError(const std::string& endpoint) const {
  eng::backend::BackendError error;
  error.ApiEndpoint = endpoint;
  error.Error = "Offline";
  error.ErrorCode = eng::backend::BackendError::kConnectionError;
  error.ErrorMessage = "not sent: " + _offlineReason;
  return error;
}

// Common path of the backend calls below: the member pointer selects the client method, and the
// name serves just to build the endpoint of the offline error, such as "/Client/GetLeaderboard".
template <class Request, class Result>
void OnlineServices::Call(void (eng::backend::BackendClient::*method)(const Request&, Callback<Result>, ErrorCallback),
                          const char* name, const Request& request, Callback<Result> onSuccess, ErrorCallback onError) {
  if (Offline()) {
    // The error is built now and stored in the lambda, so the deferred call does not reach back
    // into this object. An empty handler is allowed.
    _http->Defer([onError = std::move(onError), error = OfflineError(std::string("/Client/") + name)] {
      if (onError) onError(error);
    });
    return;
  }
  ((*_client).*method)(request, std::move(onSuccess), std::move(onError));
}

// This wrapper and the backend ones after it let Call() deduce the request and result types from
// the method they pass. The callbacks are moved, so they must not be used again afterwards.
void OnlineServices::LoginWithCustomID(const eng::backend::LoginWithCustomIDRequest& request,
                                       Callback<eng::backend::LoginResult> onSuccess, ErrorCallback onError) {
  Call(&eng::backend::BackendClient::LoginWithCustomID, "LoginWithCustomID", request, std::move(onSuccess), std::move(onError));
}

void OnlineServices::GetAccountInfo(const eng::backend::GetAccountInfoRequest& request,
                                    Callback<eng::backend::GetAccountInfoResult> onSuccess, ErrorCallback onError) {
  Call(&eng::backend::BackendClient::GetAccountInfo, "GetAccountInfo", request, std::move(onSuccess), std::move(onError));
}

void OnlineServices::UpdateUserTitleDisplayName(const eng::backend::UpdateUserTitleDisplayNameRequest& request,
                                                Callback<eng::backend::UpdateUserTitleDisplayNameResult> onSuccess,
                                                ErrorCallback onError) {
  Call(&eng::backend::BackendClient::UpdateUserTitleDisplayName, "UpdateUserTitleDisplayName", request, std::move(onSuccess),
       std::move(onError));
}

void OnlineServices::UpdatePlayerStatistics(const eng::backend::UpdatePlayerStatisticsRequest& request,
                                            Callback<eng::backend::UpdatePlayerStatisticsResult> onSuccess,
                                            ErrorCallback onError) {
  Call(&eng::backend::BackendClient::UpdatePlayerStatistics, "UpdatePlayerStatistics", request, std::move(onSuccess),
       std::move(onError));
}

void OnlineServices::GetLeaderboard(const eng::backend::GetLeaderboardRequest& request,
                                    Callback<eng::backend::GetLeaderboardResult> onSuccess, ErrorCallback onError) {
  Call(&eng::backend::BackendClient::GetLeaderboard, "GetLeaderboard", request, std::move(onSuccess), std::move(onError));
}

void OnlineServices::GetLeaderboardAroundPlayer(const eng::backend::GetLeaderboardAroundPlayerRequest& request,
                                                Callback<eng::backend::GetLeaderboardAroundPlayerResult> onSuccess,
                                                ErrorCallback onError) {
  Call(&eng::backend::BackendClient::GetLeaderboardAroundPlayer, "GetLeaderboardAroundPlayer", request, std::move(onSuccess),
       std::move(onError));
}

void OnlineServices::ExecuteCloudScript(const eng::backend::ExecuteCloudScriptRequest& request,
                                        Callback<eng::backend::ExecuteCloudScriptResult> onSuccess, ErrorCallback onError) {
  Call(&eng::backend::BackendClient::ExecuteCloudScript, "ExecuteCloudScript", request, std::move(onSuccess), std::move(onError));
}

// There is one callback for both outcomes, so a check that cannot be sent arrives as a result with
// its error filled in.
void OnlineServices::CheckWalletUser(const std::string& address, std::function<void(const eng::WalletUserCheck&)> done) {
  if (Offline() || _walletUrl.empty()) {
    eng::WalletUserCheck failed;
    // Being offline takes precedence over a missing address, so the message names the broader
    // cause.
    failed.error = Offline() ? "not sent: " + _offlineReason : "no wallet service address is configured";
    _http->Defer([done = std::move(done), failed] {
      if (done) done(failed);
    });
    return;
  }
  _web->CheckWalletUser(_walletUrl, address, std::move(done));
}

// Follows the same pattern as CheckWalletUser(): without an address or a connection, the callback
// gets a WorldTime whose error says why, and no request is made.
void OnlineServices::GetWorldTime(std::function<void(const eng::WorldTime&)> done) {
  if (Offline() || _worldTimeUrl.empty()) {
    eng::WorldTime failed;
    failed.error = Offline() ? "not sent: " + _offlineReason : "no world-time service address is configured";
    _http->Defer([done = std::move(done), failed] {
      if (done) done(failed);
    });
    return;
  }
  _web->GetWorldTime(_worldTimeUrl, std::move(done));
}
