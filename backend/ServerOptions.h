// Settings of the local game backend. Every limit has a default; README.md explains each rule.
// An operator sets them through --config; ServerConfig.cpp lists the keys.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kfb {

class Clock;

// Kelto amounts are fixed-point: 1 Kelto = kMicroPerKelto units.
constexpr int64_t kMicroPerKelto = 1'000'000;

struct EconomyRules {
  int64_t loginCreditMicro = 1 * kMicroPerKelto;   // "addKelto" type "MyKelto": once per UTC day
  int64_t satoshiPerKelto = 400;                   // both conversion directions
  // Tournament entry fee per leaderboard statistic, in whole Kelto.
  std::map<std::string, int64_t> tournamentFeeKelto = {{"Daily", 10}, {"PlayerScore", 10}, {"Monthly", 500}};
  // Daily caps hold for the player and for its payout destination (README.md, daily caps).
  int32_t dailyCashOutCapSatoshi = 200;            // "withdraw": satoshi per UTC day
  int32_t addPointMaxPerCall = 100;                // "addPoint": fortune-wheel credit
  int32_t addPointMaxPerDay = 1000;                // satoshi per UTC day
  int64_t conversionMaxSatoshiPerCall = 100'000;   // "conversionToKelto"
  int64_t conversionMaxKeltoPerCall = 1000;        // "conversionToSatoshi", whole Kelto
  int64_t keltoWithdrawMinMicro = 1 * kMicroPerKelto;      // "withdrawKelto"
  int64_t keltoWithdrawMaxPerCallMicro = 1000 * kMicroPerKelto;
  int64_t keltoWithdrawMaxPerDayMicro = 1000 * kMicroPerKelto;  // per UTC day, player and address
  int32_t maxScore = 1'000'000;                    // "UpdateHighScore" and posted statistics
};

struct ServerLimits {
  size_t maxBodyBytes = 128 * 1024;                // request bodies, on the wire and inflated (a tournament replay fits)
  size_t maxFunctionArgumentBytes = 4 * 1024;      // ExecuteCloudScript FunctionParameter
  int64_t ticketLifetimeSeconds = 24 * 3600;
  double clientRequestsPerSecond = 200;            // per remote address; 0 = no limit
  double clientBurst = 400;
  double playerRequestsPerSecond = 30;             // per signed-in player; 0 = no limit
  double playerBurst = 90;
  bool allowClientStatistics = true;               // "Allow client to post player statistics"
  bool requireEnrolmentForTournamentScores = true; // tournament statistics need a paid entry
  int64_t statisticGraceSeconds = 10;              // writes to the previous version after a reset
  int maxStatisticsPerPlayer = 25;
  // Connections: slow or idle clients cost a socket each, never a worker, within these caps.
  int maxConnections = 4000;                       // all addresses together
  int maxConnectionsPerAddress = 128;              // further ones are closed at once; 0 = no cap
  int requestDeadlineSeconds = 10;                 // a request's headers and body, and the idle wait before it
  int maxHeaderCount = 100;                        // header lines of one request (431 above)
  size_t connectionBufferBytes = 32 * 1024;        // per connection; the request line and headers must fit (431)
};

struct PaymentServiceOptions {
  std::string clientId = "keepfall";               // the one OAuth client this service knows
  // Redirect addresses accepted besides loopback http addresses (RFC 8252 native-app rule).
  std::vector<std::string> redirectUris = {"keepfall://zbd-callback"};
  bool autoApprove = false;                        // tests: redirect at once, no page
  int64_t formLifetimeSeconds = 600;               // an approve page's form token
  int64_t codeLifetimeSeconds = 300;
  int64_t tokenLifetimeSeconds = 3600;
  // Open forms, codes and tokens each; past it new ones are refused until expired ones are swept.
  int64_t maxEntries = 10'000;
};

// Tournament scores proved by their replay (README.md, tournament replays): each replay runs in
// its own child process of the verifier program, off the request path.
struct ReplayCheckOptions {
  bool requireForTournamentScores = false;         // a tournament score without a replay: refused, or counted as posted
  size_t maxReplayBytes = 80 * 1024;               // the compressed file, before base64 (must fit limits.maxBodyBytes)
  std::string verifierPath = "keepfall-verify";    // a bare name: beside this program, else on PATH
  std::string contentDir;                          // the game content the verifier plays; empty: its default
  int workers = 2;                                 // checks that run at once, one child process each
  int queueCap = 32;                               // waiting checks; past it a posted replay is refused as busy
  int cpuSeconds = 30;                             // per check: the verifier's budget and RLIMIT_CPU
  int64_t memoryBytes = int64_t{2} << 30;          // per check: RLIMIT_AS; 0 = none (sanitizer builds need it)
  int wallSeconds = 60;                            // per check: then the child is killed
  std::string tournamentScene = "game";            // the scene every tournament run plays
  int64_t runSeedSeconds = 900;                    // a tournament run's seed is spent by a score posted within this
  // Null = random seeds. Tests fix the seeds so that one recording serves many players.
  std::function<uint32_t()> runSeeds;
};

struct ServerOptions {
  std::string dbPath = "keepfall-backend.db";
  // Null = the system clock. The clock must outlive the server.
  std::shared_ptr<const Clock> clock;
  std::string titleId;                             // empty = accept any title id
  int threads = 16;                                // HTTP threads; each serves many connections, one request at a time
  bool fullSync = false;                           // fsync every commit (power-loss safe) vs WAL NORMAL
  std::string certPath, keyPath;                   // both set = HTTPS
  std::string webRoot;                             // the browser build's page, served on GET paths no call takes
  int worldTimeOffsetMinutes = 0;                  // offset shown by the world-time service
  EconomyRules economy;
  ServerLimits limits;
  PaymentServiceOptions payment;
  ReplayCheckOptions replays;
};

}  // namespace kfb
