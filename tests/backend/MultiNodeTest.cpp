// Three standalone nodes on one PostgreSQL database behind no shared memory: a ticket made on
// one works on the others, and 64 clients spread over them race balance changes, fees and
// cash-outs while one node is killed and started again. The database must end as if the
// acknowledged calls had run one after another: balances equal their ledgers, none negative,
// every daily cap held across the nodes, no acknowledged change missing.
#include <atomic>
#include <fstream>
#include <map>
#include <mutex>
#include <random>
#include <thread>

#include "BackendFixture.h"
#include "ChildServer.h"

namespace kfb::test {
namespace {

constexpr int64_t kPerCall = 1000, kPerDay = 10'000, kCashOutCap = 200, kWalletCapMicro = 50'000'000;
const char* const kWallet = "0x00000000000000000000000000000000000000aa";

class MultiNodeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    bool skip = false;
    url = pg::NewDatabase(why, skip);
    if (skip) GTEST_SKIP() << why;
    ASSERT_FALSE(url.empty()) << why;
    config = (dir / "node.json").string();
    std::ofstream(config) << json{{"limits", {{"clientRequestsPerSecond", 0}, {"playerRequestsPerSecond", 0}}},
                                  {"economy", {{"addPointMaxPerCall", kPerCall}, {"addPointMaxPerDay", kPerDay},
                                               {"dailyCashOutCapSatoshi", kCashOutCap},
                                               {"keltoWithdrawMaxPerDayMicro", kWalletCapMicro}}}}
                                    .dump();
    for (auto& node : nodes) {
      node = Start();
      ASSERT_GT(node->port, 0);
    }
  }
  void TearDown() override {
    for (auto& node : nodes) node.reset();
    if (!url.empty()) pg::DropDatabase(url);
    std::filesystem::remove_all(dir);
  }
  std::unique_ptr<Child> Start() { return std::make_unique<Child>(url, std::vector<std::string>{"--config", config, "--auto-approve"}); }

  // One call; none when no answer came (the node was down or died while answering).
  static std::optional<json> Call(int port, const std::string& path, const json& body, const std::string& ticket = {}) {
    httplib::Client c("127.0.0.1", port);
    c.set_read_timeout(10);
    httplib::Headers headers;
    if (!ticket.empty()) headers.emplace("X-Authorization", ticket);
    auto res = c.Post(path, headers, body.dump(), "application/json");
    if (!res) return std::nullopt;
    return json::parse(res->body, nullptr, false);
  }
  static std::optional<json> Script(int port, const std::string& ticket, const std::string& name, json params) {
    auto r = Call(port, "/Client/ExecuteCloudScript", {{"FunctionName", name}, {"FunctionParameter", std::move(params)}}, ticket);
    if (!r || r->value("code", 0) != 200) return std::nullopt;
    return (*r)["data"]["FunctionResult"];
  }
  // A payment account linked through the OAuth flow: the code is made on one node and
  // redeemed on another.
  bool Link(int pagePort, int redeemPort, const std::string& ticket) {
    const std::string verifier = crypto::RandomToken(32);
    httplib::Client c("127.0.0.1", pagePort);
    auto res = c.Get("/payment/v0/oauth2/authorize",
                     httplib::Params{{"client_id", "keepfall"}, {"redirect_uri", "keepfall://zbd-callback"}, {"response_type", "code"},
                                     {"code_challenge", crypto::Base64Url(crypto::Sha256(verifier))}, {"code_challenge_method", "S256"}},
                     httplib::Headers{});
    if (!res || res->status != 302) return false;
    const std::string location = res->get_header_value("Location");
    const std::string code = location.substr(location.find("code=") + 5);
    auto linked = Script(redeemPort, ticket, "getUserData",
                         {{"client_id", "keepfall"}, {"code_verifier", verifier}, {"grant_type", "authorization_code"},
                          {"redirect_uri", "keepfall://zbd-callback"}, {"code", code}});
    return linked && (*linked)["success"] == true;
  }

  std::filesystem::path dir = TempDir("nodes");
  std::string url, config;
  std::unique_ptr<Child> nodes[3];
};

TEST_F(MultiNodeTest, NodesShareEverythingThroughTheDatabase) {
  // A player logs in on node 1 and plays on nodes 2 and 3.
  {
    auto login = Call(nodes[0]->port, "/Client/LoginWithCustomID", {{"TitleId", "T"}, {"CustomId", "roamer"}, {"CreateAccount", true}});
    ASSERT_TRUE(login && (*login)["code"] == 200);
    const std::string ticket = (*login)["data"]["SessionTicket"];
    auto info = Call(nodes[1]->port, "/Client/GetAccountInfo", json::object(), ticket);
    ASSERT_TRUE(info);
    EXPECT_EQ((*info)["code"], 200) << info->dump();
    auto added = Script(nodes[2]->port, ticket, "addPoint", {{"amount", 5}});
    ASSERT_TRUE(added);
    EXPECT_EQ((*added)["data"], "5");
    EXPECT_TRUE(Link(nodes[1]->port, nodes[2]->port, ticket)) << "a code made on node 2 was not redeemed on node 3";
  }

  // 16 players, each driven by four clients, the 64 clients spread over the three nodes.
  constexpr int kPlayers = 16, kClientsPerPlayer = 4, kOps = 24;
  struct PlayerState {
    std::string id, ticket;
    std::mutex m;
    int64_t ackedPoints = 0, unsurePoints = 0;  // addPoint credits answered, and unanswered
    int64_t ackedCashOut = 0;
  };
  std::vector<std::unique_ptr<PlayerState>> players;
  for (int i = 0; i < kPlayers; ++i) {
    auto p = std::make_unique<PlayerState>();
    const int port = nodes[i % 3]->port;
    auto login = Call(port, "/Client/LoginWithCustomID", {{"TitleId", "T"}, {"CustomId", "racer-" + std::to_string(i)}, {"CreateAccount", true}});
    ASSERT_TRUE(login && (*login)["code"] == 200);
    p->ticket = (*login)["data"]["SessionTicket"];
    p->id = (*login)["data"]["PlayFabId"];
    ASSERT_TRUE(Link(nodes[(i + 1) % 3]->port, nodes[(i + 2) % 3]->port, p->ticket));
    players.push_back(std::move(p));
  }

  std::atomic<int> ports[3];
  for (int n = 0; n < 3; ++n) ports[n] = nodes[n]->port;
  std::atomic<int> done = 0;
  std::vector<std::thread> clients;
  for (int c = 0; c < kPlayers * kClientsPerPlayer; ++c)
    clients.emplace_back([&, c] {
      PlayerState& p = *players[static_cast<size_t>(c % kPlayers)];
      std::minstd_rand rng(static_cast<unsigned>(c));
      for (int op = 0; op < kOps; ++op, ++done) {
        const int port = ports[(c + op) % 3];
        switch (rng() % 5) {
          case 0:
          case 1: {
            const int64_t amount = 1 + static_cast<int64_t>(rng() % kPerCall);
            auto r = Script(port, p.ticket, "addPoint", {{"amount", amount}});
            std::lock_guard lock(p.m);
            if (!r) p.unsurePoints += amount;
            else if ((*r)["success"] == true) p.ackedPoints += amount;
            break;
          }
          case 2: Script(port, p.ticket, "conversionToKelto", {{"satoshi", 4000}}); break;
          case 3: {
            Script(port, p.ticket, "subtractKeltoForTournament", {{"amount", 10}, {"isTournamentFee", true}, {"leaderBoard", "Daily"}});
            Script(port, p.ticket, "withdrawKelto",
                   {{"address", kWallet}, {"symbol", "KELTO"}, {"market", "ethereum"}, {"timestamp", 0}, {"amount", 2}});
            break;
          }
          default: {
            auto r = Script(port, p.ticket, "withdraw", {{"amount", 30}});
            if (r && (*r)["success"] == true) {
              std::lock_guard lock(p.m);
              p.ackedCashOut += std::stoll((*r)["data"].get<std::string>());
            }
          }
        }
      }
    });
  // Node 2 dies without warning a third of the way in and comes back on a new port.
  const int total = kPlayers * kClientsPerPlayer * kOps;
  while (done < total / 3) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  nodes[1]->Kill();
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  nodes[1] = Start();
  ASSERT_GT(nodes[1]->port, 0);
  ports[1] = nodes[1]->port;
  for (auto& t : clients) t.join();

  DbReader db(url);
  EXPECT_EQ(db.Int("SELECT COUNT(*) FROM ledger WHERE balance < 0"), 0);
  EXPECT_EQ(db.Int("SELECT COUNT(*) FROM players WHERE pt < 0 OR sr < 0 OR kelto < 0"), 0);
  // Every day's caps, for each player and for the one wallet all of them paid out to.
  EXPECT_LE(db.Int("SELECT COALESCE(MAX(s), 0) FROM (SELECT SUM(delta) AS s FROM ledger WHERE reason = 'addPoint' "
                   "GROUP BY player_id, day) t"),
            kPerDay);
  EXPECT_LE(db.Int("SELECT COALESCE(MAX(s), 0) FROM (SELECT SUM(delta) AS s FROM ledger WHERE reason = 'withdraw' "
                   "AND currency = 'SR' GROUP BY player_id, day) t"),
            kCashOutCap);
  EXPECT_LE(db.Int("SELECT COALESCE(MAX(s), 0) FROM (SELECT -SUM(delta) AS s FROM ledger WHERE reason = 'withdrawKelto' "
                   "GROUP BY day) t"),
            kWalletCapMicro);
  EXPECT_LE(db.Int("SELECT COALESCE(MAX(n), 0) FROM (SELECT COUNT(*) AS n FROM enrolments GROUP BY player_id, stat, version) t"), 1);
  EXPECT_GT(db.Int("SELECT COUNT(*) FROM enrolments"), 0) << "no fee was ever taken: the race did not test fees";
  for (const auto& p : players) {
    SCOPED_TRACE(p->id);
    for (const char* currency : {"PT", "SR", "KELTO"}) {
      const std::string column = std::string(currency) == "KELTO" ? "kelto" : std::string(currency) == "PT" ? "pt" : "sr";
      EXPECT_EQ(db.Int("SELECT " + column + " FROM players WHERE playfab_id = ?", p->id),
                db.Int("SELECT COALESCE(SUM(l.delta), 0) FROM ledger l JOIN players p ON p.id = l.player_id "
                       "WHERE p.playfab_id = ? AND l.currency = '" + std::string(currency) + "'", p->id))
          << currency;
    }
    // Every acknowledged credit and cash-out is in the ledger; what else is there went
    // unanswered when the node died.
    const int64_t credited = db.Int("SELECT COALESCE(SUM(l.delta), 0) FROM ledger l JOIN players p ON p.id = l.player_id "
                                    "WHERE p.playfab_id = ? AND l.reason = 'addPoint'", p->id);
    EXPECT_GE(credited, p->ackedPoints);
    EXPECT_LE(credited, p->ackedPoints + p->unsurePoints);
    EXPECT_GE(db.Int("SELECT COALESCE(SUM(l.delta), 0) FROM ledger l JOIN players p ON p.id = l.player_id "
                     "WHERE p.playfab_id = ? AND l.reason = 'withdraw' AND l.currency = 'SR'", p->id),
              p->ackedCashOut);
  }
}

}  // namespace
}  // namespace kfb::test
