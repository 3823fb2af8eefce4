// The game's side of the online calls, end to end on loopback against the in-process backend:
// a cloud function through the client library (request, reply, main-thread delivery), and the
// whole payment-service login (authorization page, redirect, code exchange in "getUserData").
// Each iteration is one call; the counters give calls per second, and the reported time of
// the repetitions' median is the median latency.
#include <benchmark/benchmark.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <memory>
#include <string>

#include "backend/Server.h"
#include "engine/core/Log.h"
#include "engine/platform/DeviceId.h"
#include "engine/storage/DataDirectory.h"
#include "online/OnlineServices.h"
#include "online/ZBDLoginController.h"

namespace {

// One logged-in client shared by both benchmarks. Requests go out through services, and their
// callbacks set a local flag that Wait watches while it pumps deliveries on the calling thread.
struct Session {
  std::filesystem::path dir;
  std::unique_ptr<OnlineServices> services;

  Session() {
    eng::Log::SetMinimumLevel(eng::LogLevel::Warning);
    // The process id gives each running benchmark its own folder, which becomes the current data
    // directory before the services start and the device id is asked for.
    dir = std::filesystem::temp_directory_path() / ("kf-online-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    eng::DataDirectory::SetCurrent(dir);
    OnlineOptions options;
    options.configPath = "";  // defaults: the in-process backend
    options.tuneLocalServer = [](kfb::ServerOptions& o) {
      o.limits.clientRequestsPerSecond = 0;
      o.limits.playerRequestsPerSecond = 0;
      o.payment.autoApprove = true;
    };
    services = std::make_unique<OnlineServices>(options);
    eng::backend::LoginWithCustomIDRequest login;
    login.CustomId = eng::DeviceId::Get() + "1";
    login.CreateAccount = true;
    bool done = false;
    // Either outcome sets done, because Wait has no timeout and would loop forever on a failed
    // login. The callbacks hold done by reference, so this frame must stay alive until one has
    // run.
    services->LoginWithCustomID(login, [&](const auto&) { done = true; }, [&](const auto&) { done = true; });
    Wait(done);
  }
  ~Session() {
    // Members are destroyed only after this body, so without the reset the folder would be deleted
    // while the services still exist.
    services.reset();
    std::filesystem::remove_all(dir);
  }
  void Wait(const bool& done) {
    while (!done) {
      services->Http().WaitForCompletion(1);
      services->DeliverAsync();
    }
  }
  bool Cloud(const std::string& function, const std::string& parameter) {
    eng::backend::ExecuteCloudScriptRequest request;
    request.FunctionName = function;
    request.FunctionParameter = parameter;
    bool done = false, ok = false;
    services->ExecuteCloudScript(
        request,
        [&](const eng::backend::ExecuteCloudScriptResult& r) {
          // A function that ran and failed can still arrive here with Error set, so success needs
          // both this callback and an empty Error.
          ok = !r.Error.has_value();
          done = true;
        },
        [&](const auto&) { done = true; });
    Wait(done);
    return ok;
  }
};

Session& Shared() {
  static Session session;
  return session;
}

void BM_CloudFunctionRoundTrip(benchmark::State& state) {
  Session& s = Shared();
  for (auto _ : state)
    if (!s.Cloud("getKelto", "")) state.SkipWithError("getKelto failed");
  // kIsRate divides by the elapsed real time chosen with UseRealTime below: 1,000 calls in 0.5 s
  // show as 2,000. Calls never overlap, so this is the inverse of the latency.
  state.counters["calls/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CloudFunctionRoundTrip)->Unit(benchmark::kMicrosecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);

void BM_PaymentLoginRoundTrip(benchmark::State& state) {
  Session& s = Shared();
  const std::string base = s.services->PaymentBaseUrl();
  const std::string redirect = "http://127.0.0.1:9/cb";
  httplib::Client browser(s.services->BackendBaseUrl());
  for (auto _ : state) {
    // Each login gets a fresh pair: the challenge goes out with the authorization request and the
    // verifier only with the exchange, which ties the two steps to one client.
    const auto [verifier, challenge] = ZBDLoginController::GeneratePKCE();
    const std::string path = "/payment/v0/oauth2/authorize?redirect_uri=" + eng::WebServiceClient::PercentEncode(redirect) +
                             "&scope=user&client_id=keepfall&response_type=code&code_challenge=" + challenge +
                             "&code_challenge_method=S256&state=s";
    // httplib does not follow redirects unless told to, so the 302 itself comes back and nothing
    // has to listen at the redirect address.
    const auto res = browser.Get(path.c_str());
    if (!res || res->status != 302) {
      state.SkipWithError("no redirect");
      break;
    }
    const auto code = ZBDLoginController::getParam(res->get_header_value("Location"), "code");
    const nlohmann::json params = {{"client_id", "keepfall"}, {"code_verifier", verifier}, {"grant_type", "authorization_code"},
                                   {"redirect_uri", redirect}, {"code", code.value_or("")}};
    if (!s.Cloud("getUserData", params.dump())) state.SkipWithError("getUserData failed");
  }
  state.counters["logins/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PaymentLoginRoundTrip)->Unit(benchmark::kMicrosecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
