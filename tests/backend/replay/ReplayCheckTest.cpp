// Tournament scores posted with their replay over loopback: pending until the verifier program
// has played the run, counted only when it ends where the post says, refused otherwise; the
// check's limits and queue cap; scores left pending across a restart.
#include "../BackendFixture.h"

#include "engine/replay/Base64.h"
#include "engine/replay/InputLog.h"
#include "engine/replay/ReplayFile.h"

#include <cstdlib>
#include <fstream>
#include <functional>

namespace kfb::test {
namespace {

namespace fs = std::filesystem;
using eng::replay::ReplayFile;

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteScript(const fs::path& path, const std::string& body) {
  std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
  fs::permissions(path, fs::perms::owner_all);
}

// The start of a tournament run recorded from a fresh data directory by the autoplay bot, shared.
struct Recording {
  std::string bytes;
  ReplayFile file;
};

const Recording& Genuine() {
  static const Recording recording = [] {
    Recording r;
    const fs::path dir = TempDir("record");
    const fs::path out = dir / "run.kfr";
    const std::string command = std::string("'") + KF_GAME_EXECUTABLE + "' --headless --autoplay --scene game --tournament --frames 180 --seed 7 --data-dir '" +
                                (dir / "data").string() + "' --record '" + out.string() + "' > /dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    r.bytes = ReadBytes(out);
    std::string reason;
    EXPECT_TRUE(eng::replay::DecodeReplay(r.bytes, {}, r.file, reason)) << reason;
    fs::remove_all(dir);
    return r;
  }();
  return recording;
}

// The genuine run with one thing changed, written again as a well-formed file.
std::string Edited(const std::function<void(ReplayFile&)>& edit) {
  ReplayFile file = Genuine().file;
  edit(file);
  return eng::replay::EncodeReplay(file);
}

// Steers the hero left from frame 60 on: a log that reads well but is not what was played.
void SteerLeft(ReplayFile& file) {
  eng::replay::InputLogReader reader(file.inputLog);
  eng::replay::InputLogWriter writer;
  double step = 0;
  eng::RawInput input;
  std::string error;
  for (int frame = 0; !reader.AtEnd(); ++frame) {
    ASSERT_TRUE(reader.Next(step, input, error)) << error;
    if (frame >= 60) input.axes["Horizontal"] = -1;
    writer.Append(step, input);
  }
  file.inputLog = writer.Bytes();
}

class ReplayCheckTest : public BackendFixture {
 protected:
  void SetUp() override {
    BackendFixture::SetUp();
    ASSERT_FALSE(Genuine().bytes.empty());
    options.limits.requireEnrolmentForTournamentScores = false;  // a score with a replay needs its run's entry anyway
    // Every run's seed is the genuine recording's, so one recording serves every entrant.
    options.replays.runSeeds = [] { return Genuine().file.seed; };
    options.economy.loginCreditMicro = 10'000'000;  // the entry fee
    options.replays.verifierPath = KF_VERIFIER_EXECUTABLE;
    options.replays.contentDir = KF_CONTENT_DIR;
    // The sanitizers reserve terabytes of address space at start, so this build runs the checks
    // without an address-space limit; the limit's own case below sets one.
    options.replays.memoryBytes = 0;
    gate = dir / "gate";
  }

  // Checks wait until Open(): the verifier behind a script that waits for the gate file.
  void Gated() {
    const fs::path script = dir / "gated-verifier";
    WriteScript(script, "while [ ! -e '" + gate.string() + "' ]; do sleep 0.05; done\nexec '" KF_VERIFIER_EXECUTABLE "' \"$@\"");
    options.replays.verifierPath = script.string();
  }
  void Open() { std::ofstream(gate) << "open"; }

  // A player who has paid this week's fee and started a tournament run, as the game does.
  Player Entrant(const std::string& name, bool started = true) {
    const Player p = Login(name);
    EXPECT_TRUE(Call(p, "addKelto", {{"score", 0}, {"type", "MyKelto"}, {"timestamp", 0}, {"isTournamentFee", false}})["success"]);
    EXPECT_TRUE(Call(p, "subtractKeltoForTournament", {{"amount", 10}, {"isTournamentFee", true}, {"leaderBoard", "PlayerScore"}})["success"]);
    if (started) {
      EXPECT_EQ(Call(p, "startTournamentRun", {{"leaderBoard", "PlayerScore"}})["data"], std::to_string(Genuine().file.seed));
    }
    return p;
  }
  // The genuine run as `p` recorded it, with one more change when given.
  static std::string RunOf(const Player& p, const std::function<void(ReplayFile&)>& edit = {}) {
    return Edited([&](ReplayFile& f) {
      f.player = p.id;
      if (edit) edit(f);
    });
  }

  Reply PostScore(const Player& p, int64_t value, const std::optional<std::string>& replay) {
    json body = {{"Statistics", {{{"StatisticName", "PlayerScore"}, {"Value", value}}}}};
    if (replay) body["Replay"] = eng::replay::Base64Encode(*replay);
    return Post("UpdatePlayerStatistics", body, p.ticket);
  }
  // PlayFabId -> value on the weekly board.
  std::map<std::string, int64_t> Board(const Player& p) {
    Reply r = Post("GetLeaderboard", json{{"StatisticName", "PlayerScore"}, {"StartPosition", 0}, {"MaxResultsCount", 100}}, p.ticket);
    EXPECT_EQ(r.http, 200) << r.raw;
    std::map<std::string, int64_t> board;
    for (const json& e : r.data()["Leaderboard"]) board[e["PlayFabId"]] = e["StatValue"];
    return board;
  }
  // Pending scores of the player in `state` whose reason contains `reason` (any reason when empty).
  int64_t Decided(const Player& p, const std::string& state, const std::string& reason = "") {
    return DbReader(options.dbPath)
        .Int("SELECT COUNT(*) FROM pending_scores s JOIN players p ON p.id = s.player_id WHERE p.playfab_id = '" + p.id +
                 "' AND s.state = '" + state + "' AND (?1 IS NULL OR instr(COALESCE(s.reason, ''), ?1) > 0)",
             reason);
  }

  fs::path gate;
};

TEST_F(ReplayCheckTest, AGenuineRunIsPendingThenCountsOnceOnTheBoard) {
  Gated();
  Start();
  const Player player = Entrant("genuine"), copier = Entrant("copier");
  const int64_t score = Genuine().file.score;
  auto check = [&](const Player& p) { return Call(p, "tournamentScoreCheck", {{"leaderBoard", "PlayerScore"}}); };

  const Reply posted = PostScore(player, score, RunOf(player));
  ASSERT_EQ(posted.http, 200) << posted.raw;
  EXPECT_EQ(posted.data()["ReplayCheck"], "Pending");
  EXPECT_TRUE(Board(player).empty());  // pending: not on the board yet
  EXPECT_EQ(check(player)["data"], "pending");

  Open();
  server->WaitForReplayChecks();
  EXPECT_EQ(Board(player), (std::map<std::string, int64_t>{{player.id, score}}));
  EXPECT_EQ(Decided(player, "counted"), 1);
  EXPECT_EQ(check(player)["data"], "counted");

  // The same run posted again under another name is refused: one run counts once.
  ASSERT_EQ(PostScore(copier, score, RunOf(copier)).http, 200);
  server->WaitForReplayChecks();
  EXPECT_EQ(Decided(copier, "refused", "posted already"), 1);
  EXPECT_FALSE(check(copier)["success"]);
  EXPECT_EQ(check(copier)["data"], "this run was posted already");
  EXPECT_EQ(Board(player).count(copier.id), 0u);
}

// Refused at the door, before any check runs: a replay must be the poster's own, of the run the
// server started for them, posted while its seed is fresh.
TEST_F(ReplayCheckTest, AReplayOfAnotherPlayerOrSeedOrAnUnstartedRunIsRefusedAtTheDoor) {
  struct Case {
    const char* name;
    bool started;  // the entrant started a run (was issued its seed)
    std::function<std::string(const Player& self, const Player& other)> replay;
    const char* detail;
  };
  const Case cases[] = {
      {"another player's replay", true, [](const Player&, const Player& other) { return RunOf(other); }, "another player"},
      {"no player named", true, [](const Player&, const Player&) { return Genuine().bytes; }, "another player"},
      {"not a tournament run", true,
       [](const Player& self, const Player&) { return RunOf(self, [](ReplayFile& f) { f.tournament = false; }); }, "not of a tournament run"},
      {"another scene", true,
       [](const Player& self, const Player&) { return RunOf(self, [](ReplayFile& f) { f.scene = "horde"; }); }, "not of a tournament run"},
      {"a seed the server did not issue", true,
       [](const Player& self, const Player&) { return RunOf(self, [](ReplayFile& f) { f.seed += 1; }); }, "not the one this server issued"},
      {"no run started", false, [](const Player& self, const Player&) { return RunOf(self); }, "No tournament run was started"},
  };
  Start();
  const Player other = Entrant("other");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Player p = Entrant(std::string("door-") + c.name, c.started);
    const Reply r = PostScore(p, Genuine().file.score, c.replay(p, other));
    EXPECT_EQ(r.http, 400) << r.raw;
    EXPECT_NE(r.body["errorDetails"]["Replay"].dump().find(c.detail), std::string::npos) << r.raw;
    EXPECT_EQ(Decided(p, "pending"), 0);
  }

  // A seed is spent by the score it posts, and lapses when no score comes in time.
  const Player twice = Entrant("twice");
  ASSERT_EQ(PostScore(twice, Genuine().file.score, RunOf(twice)).http, 200);
  const Reply again = PostScore(twice, Genuine().file.score, RunOf(twice));
  EXPECT_EQ(again.http, 400);
  EXPECT_NE(again.body["errorDetails"]["Replay"].dump().find("No tournament run was started"), std::string::npos) << again.raw;
  const Player late = Entrant("late");
  clock->AdvanceSeconds(options.replays.runSeedSeconds + 1);
  const Reply lapsed = PostScore(late, Genuine().file.score, RunOf(late));
  EXPECT_EQ(lapsed.http, 400);
  EXPECT_NE(lapsed.body["errorDetails"]["Replay"].dump().find("lapsed"), std::string::npos) << lapsed.raw;
}

TEST_F(ReplayCheckTest, ForgedEditedForeignAndBrokenReplaysAreRefusedWithTheReason) {
  struct Case {
    const char* name;
    int64_t scoreDelta;  // the post's score over the run's
    std::function<std::string(const Player&)> replay;
    const char* reason;
  };
  const std::string& genuine = Genuine().bytes;
  const Case cases[] = {
      {"forged score", 500, [](const Player& p) { return RunOf(p); }, "the post says"},
      {"edited input log", 0, [](const Player& p) { return RunOf(p, SteerLeft); }, "mismatch: the run ends in state"},
      {"other content", 0, [](const Player& p) { return RunOf(p, [](ReplayFile& f) { f.contentHash ^= 1; }); }, "other content"},
      {"truncated", 0, [&](const Player&) { return genuine.substr(0, genuine.size() / 2); }, "refused: "},
      // In the body's checksum (after magic, version and the two lengths): a flip in the deflate
      // stream's padding bits would leave the same file, which rightly verifies.
      {"bit flipped", 0, [&](const Player&) { std::string b = genuine; b[14] ^= 0x10; return b; }, "damaged"},
      {"garbage", 0, [](const Player&) { return std::string(300, '\x7f'); }, "not a replay file"},
  };
  options.replays.workers = 4;
  Start();
  std::vector<Player> players;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    players.push_back(Entrant(std::string("refused-") + c.name));
    const Reply r = PostScore(players.back(), Genuine().file.score + c.scoreDelta, c.replay(players.back()));
    ASSERT_EQ(r.http, 200) << r.raw;
  }
  server->WaitForReplayChecks();
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].name);
    EXPECT_EQ(Decided(players[i], "refused", cases[i].reason), 1);
  }
  EXPECT_TRUE(Board(players[0]).empty());
  EXPECT_EQ(http->Get("/health")->body, "ok");  // the server is unharmed
}

TEST_F(ReplayCheckTest, ChecksOverTheirLimitsAreRefused) {
  struct Case {
    const char* name;
    std::function<void(ReplayCheckOptions&, const fs::path&)> limit;
    const char* reason;
  };
  const Case cases[] = {
      // Loading the dungeon and playing the run cost two to three seconds under the sanitizers,
      // over one; loading alone stays under the process limit two seconds past the budget.
      {"CPU budget", [](ReplayCheckOptions& o, const fs::path&) { o.cpuSeconds = 1; }, "over the CPU budget of 1 s"},
      {"CPU limit, the budget ignored",
       [](ReplayCheckOptions& o, const fs::path& d) {
         WriteScript(d / "spins", "while :; do :; done");
         o.verifierPath = (d / "spins").string();
         o.cpuSeconds = 1;
       },
       "over its CPU limit"},
      {"address space", [](ReplayCheckOptions& o, const fs::path&) { o.memoryBytes = 16 << 20; }, "the check "},
      {"wall clock",
       [](ReplayCheckOptions& o, const fs::path& d) {
         WriteScript(d / "stalls", "exec sleep 30");
         o.verifierPath = (d / "stalls").string();
         o.wallSeconds = 1;
       },
       "wall-clock limit of 1 s"},
      {"no program", [](ReplayCheckOptions& o, const fs::path& d) { o.verifierPath = (d / "missing").string(); },
       "exited with status 127"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    options.replays = {};
    options.replays.verifierPath = KF_VERIFIER_EXECUTABLE;
    options.replays.contentDir = KF_CONTENT_DIR;
    options.replays.memoryBytes = 0;
    options.replays.runSeeds = [] { return Genuine().file.seed; };
    c.limit(options.replays, dir);
    Start();
    const Player p = Entrant(std::string("limit-") + c.name);
    ASSERT_EQ(PostScore(p, Genuine().file.score, RunOf(p)).http, 200);
    server->WaitForReplayChecks();
    EXPECT_EQ(Decided(p, "refused", c.reason), 1);
    server.reset();
  }
}

TEST_F(ReplayCheckTest, AFullQueueAnswersBusy) {
  options.replays.workers = 1;
  options.replays.queueCap = 1;
  Gated();
  Start();
  std::vector<Player> entrants;
  for (int i = 0; i < 3; ++i) entrants.push_back(Entrant("busy-" + std::to_string(i)));
  int accepted = 0, busy = 0;
  for (const Player& p : entrants) {
    const Reply r = PostScore(p, Genuine().file.score, RunOf(p));
    if (r.http == 200) ++accepted;
    if (r.http == 503 && r.body["error"] == "ServiceUnavailable") ++busy;
  }
  // One check running and one waiting at most; the cap is hit either way.
  EXPECT_LE(accepted, 2);
  EXPECT_GE(busy, 1);
  EXPECT_EQ(accepted + busy, 3);
  Open();
  server->WaitForReplayChecks();
  EXPECT_EQ(Board(entrants[0]).at(entrants[0].id), Genuine().file.score);
}

TEST_F(ReplayCheckTest, AScoreLeftPendingIsCheckedAfterARestart) {
  Gated();
  Start();
  const Player p = Entrant("restart");
  ASSERT_EQ(PostScore(p, Genuine().file.score, RunOf(p)).http, 200);
  server.reset();  // kills the waiting check; the score stays pending in the database
  EXPECT_EQ(Decided(p, "pending"), 1);
  Open();
  Start();
  server->WaitForReplayChecks();
  EXPECT_EQ(Board(p).at(p.id), Genuine().file.score);
}

TEST_F(ReplayCheckTest, ThePostsReplayFieldIsCheckedAtTheDoor) {
  struct Case {
    const char* name;
    bool require;
    json body;
    int http;
    const char* detail;  // in errorDetails.Replay, or "" for a success
  };
  const json score = {{"StatisticName", "PlayerScore"}, {"Value", 10}};
  const json other = {{"StatisticName", "Kills"}, {"Value", 10}};
  const Case cases[] = {
      {"old client, replays optional: counted as posted", false, {{"Statistics", {score}}}, 200, ""},
      {"old client, replays required", true, {{"Statistics", {score}}}, 400, "must carry the replay"},
      {"not base64", false, {{"Statistics", {score}}, {"Replay", "not*base64"}}, 400, "not base64"},
      {"not a string", false, {{"Statistics", {score}}, {"Replay", 12}}, 400, "base64 string"},
      {"over the cap", false, {{"Statistics", {score}}, {"Replay", std::string(200'000, 'A')}}, 400, "over"},
      {"no tournament score", false, {{"Statistics", {other}}, {"Replay", eng::replay::Base64Encode("x")}}, 400, "Only a tournament"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    options.replays.requireForTournamentScores = c.require;
    options.limits.maxBodyBytes = 512 * 1024;
    Start();
    const Player p = Login("door");
    const Reply r = Post("UpdatePlayerStatistics", c.body, p.ticket);
    EXPECT_EQ(r.http, c.http) << r.raw;
    if (c.http == 200) {
      EXPECT_EQ(Board(p).at(p.id), 10);
    } else {
      EXPECT_EQ(r.body["error"], "InvalidParams");
      EXPECT_NE(r.body["errorDetails"]["Replay"].dump().find(c.detail), std::string::npos) << r.raw;
    }
    server.reset();
  }
}

}  // namespace
}  // namespace kfb::test
