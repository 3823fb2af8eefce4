// Statistics, versions, scheduled resets and leaderboard reads, with the clock moved by hand.
#include "BackendFixture.h"

namespace kfb::test {
namespace {

class LeaderboardFixture : public BackendFixture {
 protected:
  void SetUp() override {
    BackendFixture::SetUp();
    // Lets the tests post scores to the tournament boards without first funding players and paying
    // entry fees.
    options.limits.requireEnrolmentForTournamentScores = false;
    options.limits.ticketLifetimeSeconds = 90 * 86400;  // these tests move the clock by weeks
    Start();
  }
  // Without a version the entry names none and the score goes to the current one. With one, a test
  // can aim at a finished or future version.
  Reply PostScore(const Player& p, const std::string& stat, int value, std::optional<int> version = std::nullopt) {
    json entry = {{"StatisticName", stat}, {"Value", value}};
    if (version) entry["Version"] = *version;
    return Post("UpdatePlayerStatistics", json{{"Statistics", {entry}}}, p.ticket);
  }
  json Board(const Player& p, const std::string& stat, int start = 0, int count = 50) {
    Reply r = Post("GetLeaderboard", json{{"StatisticName", stat}, {"StartPosition", start}, {"MaxResultsCount", count},
                                          {"ProfileConstraints", {{"ShowDisplayName", true}}}}, p.ticket);
    EXPECT_EQ(r.http, 200) << r.raw;
    return r.body.value("data", json::object());
  }
  // An empty centre leaves PlayFabId out, and the window is then built around the player who asks.
  json Around(const Player& p, const std::string& stat, int count, const std::string& centre = {}) {
    json body = {{"StatisticName", stat}, {"MaxResultsCount", count}};
    if (!centre.empty()) body["PlayFabId"] = centre;
    Reply r = Post("GetLeaderboardAroundPlayer", body, p.ticket);
    EXPECT_EQ(r.http, 200) << r.raw;
    return r.body.value("data", json::object());
  }
};

// Run on each storage.
class LeaderboardTest : public OnEachStorage<LeaderboardFixture> {};
INSTANTIATE_TEST_SUITE_P(Storage, LeaderboardTest, EachStorage(), StorageName);

TEST_P(LeaderboardTest, PositionsAreZeroBasedHighestFirstTiesEarliestFirst) {
  std::vector<Player> players;
  const int scores[] = {30, 50, 30, 10, 50};
  for (int i = 0; i < 5; ++i) {
    players.push_back(Login("board-" + std::to_string(i)));
    ASSERT_EQ(PostScore(players[i], "PlayerScore", scores[i]).http, 200);
  }
  ASSERT_EQ(Post("UpdateUserTitleDisplayName", json{{"DisplayName", "Second"}}, players[1].ticket).http, 200);
  const json board = Board(players[0], "PlayerScore");
  const int expected[] = {1, 4, 0, 2, 3};
  ASSERT_EQ(board["Leaderboard"].size(), 5u);
  for (int pos = 0; pos < 5; ++pos) {
    const json& e = board["Leaderboard"][pos];
    EXPECT_EQ(e["Position"], pos);
    EXPECT_EQ(e["PlayFabId"], players[expected[pos]].id);
    EXPECT_EQ(e["StatValue"], scores[expected[pos]]);
  }
  EXPECT_EQ(board["Leaderboard"][0]["DisplayName"], "Second");
  EXPECT_EQ(board["Leaderboard"][0]["Profile"]["DisplayName"], "Second");
  EXPECT_FALSE(board["Leaderboard"][1].contains("DisplayName"));  // never set: absent, not ""
  EXPECT_EQ(board["Version"], 0);
  EXPECT_EQ(board["NextReset"], "2025-03-10T00:00:00.000Z");  // the next Monday

  // A page keeps the overall positions.
  const json page = Board(players[0], "PlayerScore", 3, 10);
  ASSERT_EQ(page["Leaderboard"].size(), 2u);
  EXPECT_EQ(page["Leaderboard"][0]["Position"], 3);

  // The best score stays: a lower one changes nothing, a higher one moves the player up.
  ASSERT_EQ(PostScore(players[3], "PlayerScore", 5).http, 200);
  EXPECT_EQ(Board(players[0], "PlayerScore")["Leaderboard"][4]["StatValue"], 10);
  ASSERT_EQ(PostScore(players[3], "PlayerScore", 60).http, 200);
  EXPECT_EQ(Board(players[0], "PlayerScore")["Leaderboard"][0]["PlayFabId"], players[3].id);
}

TEST_P(LeaderboardTest, AroundPlayerCentresAndClampsTheWindow) {
  std::vector<Player> players;
  for (int i = 0; i < 7; ++i) {
    players.push_back(Login("around-" + std::to_string(i)));
    ASSERT_EQ(PostScore(players[i], "Daily", 100 - i).http, 200);  // player i is at position i
  }
  struct Case {
    int who, count, first;
  };
  const Case cases[] = {{3, 3, 2}, {0, 3, 0}, {6, 3, 4}, {5, 1, 5}, {3, 100, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.who) + "/" + std::to_string(c.count));
    const json d = Around(players[c.who], "Daily", c.count);
    ASSERT_FALSE(d["Leaderboard"].empty());
    EXPECT_EQ(d["Leaderboard"][0]["Position"], c.first);
    EXPECT_EQ(d["Leaderboard"].size(), static_cast<size_t>(std::min(c.count, 7)));
  }
  EXPECT_EQ(Around(players[0], "Daily", 1, players[4].id)["Leaderboard"][0]["PlayFabId"], players[4].id);

  const Player outsider = Login("outsider");
  const json none = Around(outsider, "Daily", 1);
  EXPECT_TRUE(none["Leaderboard"].empty());
  EXPECT_EQ(none["NextReset"], "2025-03-06T00:00:00.000Z");
}

TEST_P(LeaderboardTest, WeeklyResetStartsAnEmptyVersionAtMondayMidnight) {
  const Player p = Login("weekly");
  ASSERT_EQ(PostScore(p, "PlayerScore", 42).http, 200);
  clock->SetMs(timefmt::FromCivil(2025, 3, 9, 23, 59, 59));  // Sunday night: still week 0
  EXPECT_EQ(Board(p, "PlayerScore")["Version"], 0);

  clock->SetMs(timefmt::FromCivil(2025, 3, 10, 0, 0, 5));
  const json fresh = Board(p, "PlayerScore");
  EXPECT_EQ(fresh["Version"], 1);
  EXPECT_TRUE(fresh["Leaderboard"].empty());
  EXPECT_EQ(fresh["NextReset"], "2025-03-17T00:00:00.000Z");

  // The finished week stays readable.
  Reply old = Post("GetLeaderboard", json{{"StatisticName", "PlayerScore"}, {"StartPosition", 0}, {"UseSpecificVersion", true},
                                          {"Version", 0}}, p.ticket);
  ASSERT_EQ(old.http, 200);
  EXPECT_EQ(old.data()["Leaderboard"][0]["StatValue"], 42);

  // Late writes to the old version are taken only within the grace period after the boundary.
  EXPECT_EQ(PostScore(p, "PlayerScore", 50, 0).http, 200);
  clock->SetMs(timefmt::FromCivil(2025, 3, 10, 0, 0, 11));
  Reply late = PostScore(p, "PlayerScore", 55, 0);
  EXPECT_EQ(late.http, 400);
  EXPECT_EQ(late.body["errorCode"], 1197);
  EXPECT_EQ(PostScore(p, "PlayerScore", 1, 2).body["errorCode"], 1198);
  Reply tooOld = Post("GetLeaderboard", json{{"StatisticName", "PlayerScore"}, {"StartPosition", 0},
                                             {"UseSpecificVersion", true}, {"Version", 7}}, p.ticket);
  EXPECT_EQ(tooOld.body["errorCode"], 1277);
}

TEST_P(LeaderboardTest, DailyAndMonthlyResetAtTheirBoundaries) {
  const Player p = Login("calendar");
  ASSERT_EQ(PostScore(p, "Daily", 5).http, 200);
  ASSERT_EQ(PostScore(p, "Monthly", 5).http, 200);
  clock->SetMs(timefmt::FromCivil(2025, 3, 6, 0, 0, 0));
  EXPECT_EQ(Board(p, "Daily")["Version"], 1);
  EXPECT_EQ(Board(p, "Monthly")["Version"], 0);
  EXPECT_EQ(Board(p, "Monthly")["NextReset"], "2025-04-01T00:00:00.000Z");
  clock->SetMs(timefmt::FromCivil(2025, 4, 1, 0, 0, 0));
  EXPECT_EQ(Board(p, "Monthly")["Version"], 1);
  // Several missed days still step one version, to the current period.
  clock->SetMs(timefmt::FromCivil(2025, 4, 5, 12, 0, 0));
  const json daily = Board(p, "Daily");
  EXPECT_EQ(daily["Version"], 3);
  EXPECT_EQ(daily["NextReset"], "2025-04-06T00:00:00.000Z");
}

TEST_P(LeaderboardTest, StatisticWriteRules) {
  const Player p = Login("stats");
  Reply dup = Post("UpdatePlayerStatistics",
                   json{{"Statistics", {{{"StatisticName", "A"}, {"Value", 1}}, {{"StatisticName", "A"}, {"Value", 2}}}}}, p.ticket);
  EXPECT_EQ(dup.body["errorCode"], 1253);
  Reply unknown = Post("GetLeaderboard", json{{"StatisticName", "Nope"}, {"StartPosition", 0}}, p.ticket);
  EXPECT_EQ(unknown.body["errorCode"], 1195);
  EXPECT_EQ(PostScore(p, "PlayerScore", options.economy.maxScore + 1).body["errorCode"], 1000);
  // An unseen name becomes a never-resetting statistic that keeps the last value.
  ASSERT_EQ(PostScore(p, "Custom", 9).http, 200);
  ASSERT_EQ(PostScore(p, "Custom", 3).http, 200);
  const json custom = Board(p, "Custom");
  EXPECT_EQ(custom["Leaderboard"][0]["StatValue"], 3);
  EXPECT_FALSE(custom.contains("NextReset"));
}

// Runs without the fixture and builds its own options, server and client, so it must also stop the
// server and remove the directory itself.
TEST(StatisticGateTest, ClientStatisticsCanBeSwitchedOff) {
  auto dir = TempDir("gate");
  ServerOptions o;
  o.dbPath = (dir / "b.db").string();
  // Login still works with this switched off; only the statistics update is refused.
  o.limits.allowClientStatistics = false;
  Server s(o);
  const int port = s.Start();
  ASSERT_GT(port, 0);
  httplib::Client c("127.0.0.1", port);
  auto login = c.Post("/Client/LoginWithCustomID", R"({"TitleId":"T","CustomId":"g","CreateAccount":true})", "application/json");
  ASSERT_TRUE(login);
  const std::string ticket = json::parse(login->body)["data"]["SessionTicket"];
  auto res = c.Post("/Client/UpdatePlayerStatistics", {{"X-Authorization", ticket}},
                    R"({"Statistics":[{"StatisticName":"Daily","Value":1}]})", "application/json");
  ASSERT_TRUE(res);
  EXPECT_EQ(json::parse(res->body)["errorCode"], 1082);
  // The server is stopped before the directory with its database is removed.
  s.Stop();
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace kfb::test
