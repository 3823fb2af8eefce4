// Many clients at once changing the same few balances: every balance must end equal to the
// sum of its ledger, no ledger row may show a negative balance, and the server's answers
// must agree with the database.
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "BackendFixture.h"

namespace kfb::test {
namespace {

class ConcurrencyFixture : public BackendFixture {};

// Run on each storage.
class ConcurrencyTest : public OnEachStorage<ConcurrencyFixture> {};
INSTANTIATE_TEST_SUITE_P(Storage, ConcurrencyTest, EachStorage(), StorageName);
// What only the SQLite file shows.
using ConcurrencyFileTest = ConcurrencyFixture;

TEST_P(ConcurrencyTest, MixedBalanceChangesKeepLedgerAndBalancesInStep) {
  options.limits.clientRequestsPerSecond = 0;
  options.limits.playerRequestsPerSecond = 0;
  options.economy.dailyCashOutCapSatoshi = 1'000'000;
  Start();
  constexpr int kPlayers = 4, kThreads = 16, kOpsPerThread = 40;
  std::vector<Player> players;
  for (int i = 0; i < kPlayers; ++i) {
    players.push_back(Login("busy-" + std::to_string(i)));
    LinkPayment(players.back());
  }
  const int port = server->Port();
  std::atomic<int> transportFailures{0}, serverErrors{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      httplib::Client c("127.0.0.1", port);
      c.set_read_timeout(30);
      std::mt19937 rng(static_cast<unsigned>(t));
      for (int i = 0; i < kOpsPerThread; ++i) {
        const Player& p = players[rng() % kPlayers];
        json call;
        switch (rng() % 6) {
          case 0: call = {{"FunctionName", "addPoint"}, {"FunctionParameter", {{"amount", 1 + rng() % 500}}}}; break;
          case 1: call = {{"FunctionName", "conversionToKelto"}, {"FunctionParameter", {{"satoshi", 1 + rng() % 800}}}}; break;
          case 2: call = {{"FunctionName", "conversionToSatoshi"}, {"FunctionParameter", {{"kelto", 0.01 * (1 + rng() % 300)}}}}; break;
          case 3: call = {{"FunctionName", "withdraw"}, {"FunctionParameter", {{"amount", 1 + rng() % 300}}}}; break;
          case 4:
            call = {{"FunctionName", "subtractKeltoForTournament"},
                    {"FunctionParameter", {{"amount", 10}, {"isTournamentFee", true}, {"leaderBoard", "Daily"}}}};
            break;
          default:
            call = {{"FunctionName", "withdrawKelto"},
                    {"FunctionParameter", {{"address", "0x52908400098527886E0F7030069857D2E4169EE7"}, {"symbol", "KELTO"},
                                           {"market", "ethereum"}, {"timestamp", 1}}}};
        }
        auto res = c.Post("/Client/ExecuteCloudScript", {{"X-Authorization", p.ticket}}, call.dump(), "application/json");
        if (!res) ++transportFailures;
        else if (res->status != 200 || json::parse(res->body)["data"].contains("Error")) ++serverErrors;
      }
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(transportFailures.load(), 0);
  EXPECT_EQ(serverErrors.load(), 0);

  DbReader db(options.dbPath);
  EXPECT_GT(db.Int("SELECT COUNT(*) FROM ledger"), kThreads * kOpsPerThread / 4);
  EXPECT_EQ(db.Int("SELECT COUNT(*) FROM ledger WHERE balance < 0"), 0);
  // Each row's balance is the previous row's plus its delta: no lost or interleaved update.
  EXPECT_EQ(db.Int("SELECT COUNT(*) FROM ledger l WHERE l.balance <> l.delta + COALESCE((SELECT p.balance FROM ledger p "
                   "WHERE p.player_id = l.player_id AND p.currency = l.currency AND p.id < l.id ORDER BY p.id DESC LIMIT 1), 0)"),
            0);
  // The running daily totals count exactly their ledger rows, and the one wallet every player
  // withdrew to stayed within its shared cap.
  EXPECT_EQ(db.Int("SELECT COUNT(*) FROM daily_totals t WHERE holder LIKE 'player:%' AND total <> (SELECT COALESCE(SUM(ABS(delta)), 0) "
                   "FROM ledger WHERE 'player:' || player_id = t.holder AND reason = t.kind AND day = t.day AND currency = "
                   "CASE t.kind WHEN 'addPoint' THEN 'PT' WHEN 'withdraw' THEN 'SR' ELSE 'KELTO' END)"),
            0);
  EXPECT_EQ(db.Int("SELECT total FROM daily_totals WHERE holder LIKE 'wallet:%'"),
            db.Int("SELECT -SUM(delta) FROM ledger WHERE reason = 'withdrawKelto'"));
  EXPECT_LE(db.Int("SELECT total FROM daily_totals WHERE holder LIKE 'wallet:%'"), options.economy.keltoWithdrawMaxPerDayMicro);
  for (const auto& p : players) {
    SCOPED_TRACE(p.id);
    for (const char* currency : {"PT", "SR", "KELTO"}) {
      const std::string column = std::string(currency) == "KELTO" ? "kelto" : std::string(currency) == "PT" ? "pt" : "sr";
      EXPECT_EQ(db.Int("SELECT " + column + " FROM players WHERE playfab_id = ?", p.id),
                db.Int("SELECT COALESCE(SUM(l.delta), 0) FROM ledger l JOIN players p ON p.id = l.player_id "
                       "WHERE p.playfab_id = ? AND l.currency = '" + std::string(currency) + "'", p.id));
    }
    EXPECT_EQ(Points(p), db.Int("SELECT pt FROM players WHERE playfab_id = ?", p.id));
    // The fee was taken at most once per player in this period.
    EXPECT_LE(db.Int("SELECT COUNT(*) FROM ledger l JOIN players p ON p.id = l.player_id "
                     "WHERE p.playfab_id = ? AND l.reason = 'tournamentFee'", p.id), 1);
  }
}

// Commits never checkpoint; the background checkpointer must, or the log grows without end.
// The log index (the -shm file, native byte order) says how many frames the log holds
// (mxFrame, offset 16) and how many are copied back (nBackfill, offset 96).
TEST_F(ConcurrencyFileTest, TheLogIsCopiedBackWhileTheServerRuns) {
  options.limits.clientRequestsPerSecond = 0;
  Start();
  for (int i = 0; i < 200; ++i) Login("wal-" + std::to_string(i));
  auto frames = [&](size_t offset) {
    std::ifstream shm(dir / "backend.db-shm", std::ios::binary);
    uint32_t value = 0;
    shm.seekg(static_cast<std::streamoff>(offset));
    shm.read(reinterpret_cast<char*>(&value), sizeof value);
    return value;
  };
  ASSERT_GT(frames(16), 0u);
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (frames(96) < frames(16) && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(frames(96), frames(16)) << "frames copied back / in the log";
}

}  // namespace
}  // namespace kfb::test
