// Throughput and latency of the local backend on loopback with 64 concurrent clients, each on
// its own keep-alive connection: new-player login, returning-player login, and a cloud
// function that changes a balance (addPoint: a transaction with a ledger row).
//
// One benchmark iteration is a whole run of all clients; the counters give requests per
// second and the p50/p99 latency in milliseconds over every request of the run.
#include <benchmark/benchmark.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <chrono>
#include <filesystem>
#include <thread>

#include "backend/Server.h"
#include "engine/core/Log.h"

namespace {

using json = nlohmann::json;
// One iteration sends 64 * 100 = 6400 requests; the three iterations registered below give 19'200
// latencies per benchmark.
constexpr int kClients = 64;
constexpr int kRequestsPerClient = 100;

struct BenchServer {
  std::filesystem::path dir;
  std::unique_ptr<kfb::Server> server;
  int port = 0;
  std::vector<std::string> tickets;  // one player per client, for the function benchmark

  BenchServer() {
    eng::Log::SetMinimumLevel(eng::LogLevel::Warning);
    dir = std::filesystem::temp_directory_path() / ("kfb-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    kfb::ServerOptions options;
    options.dbPath = (dir / "bench.db").string();
    options.limits.clientRequestsPerSecond = 0;
    options.limits.playerRequestsPerSecond = 0;
    options.economy.addPointMaxPerCall = 100;
    options.economy.addPointMaxPerDay = 2'000'000'000;
    server = std::make_unique<kfb::Server>(options);
    port = server->Start("127.0.0.1", 0);
    httplib::Client c("127.0.0.1", port);
    for (int i = 0; i < kClients; ++i) {
      auto res = c.Post("/Client/LoginWithCustomID", Login("bench-fn-" + std::to_string(i), true), "application/json");
      tickets.push_back(json::parse(res->body)["data"]["SessionTicket"]);
    }
  }
  ~BenchServer() {
    server->Stop();
    std::filesystem::remove_all(dir);
  }
  static std::string Login(const std::string& id, bool create) {
    return json{{"TitleId", "BENCH"}, {"CustomId", id}, {"CreateAccount", create},
                {"InfoRequestParameters", {{"GetUserVirtualCurrency", true}}}}.dump();
  }
};

// Built on the first call and kept until the process exits, so all three benchmarks work on the
// same server and a database that grows from one to the next.
BenchServer& Shared() {
  static BenchServer s;
  return s;
}

// Runs kClients threads, each sending kRequestsPerClient requests made by `make`, and reports
// the counters.
template <class Make>
void RunClients(benchmark::State& state, const char* path, Make make) {
  // Fetched before the timed loop, which keeps server start and the first logins out of the
  // results.
  BenchServer& s = Shared();
  std::vector<double> latencies;
  int64_t requests = 0, failures = 0;
  double seconds = 0;
  // Static, so it goes on counting if the library calls the benchmark function again. New-player
  // ids contain it and would otherwise repeat, turning creations into returning logins.
  static std::atomic<int> round{0};
  for (auto _ : state) {
    const int r = round++;
    // Each thread writes only its own inner vector, so the latencies need no lock.
    std::vector<std::vector<double>> perClient(kClients);
    std::atomic<int64_t> failed{0};
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> threads;
    for (int c = 0; c < kClients; ++c) {
      // c is captured by value because the loop changes it while threads start. The rest is by
      // reference, which holds because all threads are joined before those locals go away.
      threads.emplace_back([&, c] {
        httplib::Client client("127.0.0.1", s.port);
        client.set_keep_alive(true);
        client.set_tcp_nodelay(true);  // headers and body go in separate writes
        client.set_read_timeout(30);
        perClient[c].reserve(kRequestsPerClient);
        for (int i = 0; i < kRequestsPerClient; ++i) {
          // Called from all client threads at once, so make may only read what it shares. Building
          // the request comes before t0 and is not part of its latency.
          auto [body, headers] = make(r, c, i);
          const auto t0 = std::chrono::steady_clock::now();
          auto res = client.Post(path, headers, body, "application/json");
          perClient[c].push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
          if (!res || res->status != 200) {
            // The atomic increment returns 0 to one thread only, so at most one failure is printed
            // per iteration. Failed requests still count in the latencies and in req_per_s.
            if (failed++ == 0)
              std::fprintf(stderr, "first failure: %s\n", res ? res->body.c_str() : httplib::to_string(res.error()).c_str());
          }
        }
      });
    }
    for (auto& t : threads) t.join();
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    for (auto& v : perClient) latencies.insert(latencies.end(), v.begin(), v.end());
    requests += int64_t{kClients} * kRequestsPerClient;
    failures += failed;
  }
  std::sort(latencies.begin(), latencies.end());
  // Picks an element of the sorted list without interpolating: for 19'200 values p99 is index 0.99
  // * 19'199, cut to 19'007.
  auto pct = [&](double p) { return latencies.empty() ? 0.0 : latencies[static_cast<size_t>(p * (latencies.size() - 1))]; };
  state.counters["req_per_s"] = static_cast<double>(requests) / seconds;
  state.counters["p50_ms"] = pct(0.50);
  state.counters["p99_ms"] = pct(0.99);
  state.counters["failures"] = static_cast<double>(failures);
}

// Round, client and request number make each id unique, such as "new-0-63-99", so every login
// creates a player.
void BM_NewPlayerLogin(benchmark::State& state) {
  RunClients(state, "/Client/LoginWithCustomID", [](int r, int c, int i) {
    return std::make_pair(BenchServer::Login("new-" + std::to_string(r) + "-" + std::to_string(c) + "-" + std::to_string(i), true),
                          httplib::Headers{});
  });
}

void BM_ReturningPlayerLogin(benchmark::State& state) {
  RunClients(state, "/Client/LoginWithCustomID", [](int, int c, int) {
    return std::make_pair(BenchServer::Login("bench-fn-" + std::to_string(c), false), httplib::Headers{});
  });
}

void BM_BalanceChangingFunction(benchmark::State& state) {
  const std::string body = json{{"FunctionName", "addPoint"}, {"FunctionParameter", {{"amount", 1}}}}.dump();
  RunClients(state, "/Client/ExecuteCloudScript", [&body](int, int c, int) {
    // The body is built once and only copied here; the ticket makes each client change its own
    // player's balance.
    return std::make_pair(body, httplib::Headers{{"X-Authorization", Shared().tickets[c]}});
  });
}

// The work happens in other threads, so wall time is used instead of the main thread's CPU time,
// which is mostly spent waiting in join.
BENCHMARK(BM_NewPlayerLogin)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_ReturningPlayerLogin)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_BalanceChangingFunction)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
