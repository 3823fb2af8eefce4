// The operator's configuration file and the standalone program's command line.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <fstream>

#include "BackendFixture.h"
#include "backend/ServerConfig.h"

namespace kfb::test {
namespace {

// Checks how a JSON configuration file changes the server's options and how the standalone program
// reacts to its command line. Each test gets a temporary directory, writes a file there and passes
// its path to LoadConfig, which returns an empty string or a problem text. The last test runs the
// real executable through a shell and judges it by exit status and standard output.
class ServerConfigTest : public ::testing::Test {
 protected:
  void SetUp() override { dir = TempDir("config"); }
  void TearDown() override { std::filesystem::remove_all(dir); }
  // The same file name is used on every call, so a later text replaces the earlier one. The
  // temporary stream closes at the end of its statement, so the file is complete before the path
  // is returned.
  std::string Write(const std::string& text) {
    const std::string path = (dir / "backend.json").string();
    std::ofstream(path) << text;
    return path;
  }
  std::filesystem::path dir;
};

TEST_F(ServerConfigTest, NamedOptionsAreSetAndEveryOtherKeepsItsDefault) {
  // An option may be written with a dotted key or inside its section's object, and both forms can
  // stand in one file: economy appears here in both ways and neither cancels the other.
  const std::string path = Write(R"({
    "limits": {"clientRequestsPerSecond": 0, "maxBodyBytes": 32768},
    "economy.tournamentFeeKelto": {"Daily": 5},
    "economy": {"addPointMaxPerDay": 500},
    "payment": {"redirectUris": ["keepfall://a", "keepfall://b"], "maxEntries": 20},
    "replays": {"requireForTournamentScores": true, "workers": 4},
    "fullSync": true
  })");
  ServerOptions options;
  ASSERT_EQ(LoadConfig(path, options), "");
  EXPECT_EQ(options.limits.clientRequestsPerSecond, 0);
  EXPECT_EQ(options.limits.maxBodyBytes, 32768u);
  // The fee table must hold exactly the file's single entry.
  EXPECT_EQ(options.economy.tournamentFeeKelto, (std::map<std::string, int64_t>{{"Daily", 5}}));
  EXPECT_EQ(options.economy.addPointMaxPerDay, 500);
  EXPECT_EQ(options.payment.redirectUris, (std::vector<std::string>{"keepfall://a", "keepfall://b"}));
  EXPECT_EQ(options.payment.maxEntries, 20);
  EXPECT_TRUE(options.replays.requireForTournamentScores);
  EXPECT_EQ(options.replays.workers, 4);
  EXPECT_TRUE(options.fullSync);
  // A fresh ServerOptions supplies the expected defaults, so this part needs no change when a
  // default does.
  const ServerOptions defaults;
  EXPECT_EQ(options.limits.playerBurst, defaults.limits.playerBurst);
  EXPECT_EQ(options.economy.addPointMaxPerCall, defaults.economy.addPointMaxPerCall);
  EXPECT_EQ(options.payment.clientId, defaults.payment.clientId);
  EXPECT_EQ(options.threads, defaults.threads);
}

TEST_F(ServerConfigTest, BadFilesAreRefusedNamingTheFileAndTheKey) {
  struct Case {
    const char* text;
    const char* problem;  // after "<file>: "
  };
  // The cases separate three kinds of fault: a key that doesn't exist, a value of the wrong type
  // and a value out of range. 1024.5 is not whole, while 1e10 counts as whole and is refused for
  // its size. A section given a plain number, like payment, is reported as an unknown key.
  const Case cases[] = {
      {R"({"limits": {"maxBodyByte": 1}})", "unknown key limits.maxBodyByte"},
      {R"({"limit": {"maxBodyBytes": 1024}})", "unknown key limit"},
      {R"({"dbPath": "other.db"})", "unknown key dbPath"},
      {R"({"limits": {"maxBodyBytes": 10}})", "limits.maxBodyBytes must be in"},
      {R"({"limits": {"maxBodyBytes": -1024}})", "limits.maxBodyBytes must be in"},
      {R"({"limits": {"maxBodyBytes": 1024.5}})", "limits.maxBodyBytes must be a whole number"},
      {R"({"limits": {"maxBodyBytes": "1024"}})", "limits.maxBodyBytes must be a whole number"},
      {R"({"limits": {"clientRequestsPerSecond": -1}})", "limits.clientRequestsPerSecond must be in"},
      {R"({"limits": {"allowClientStatistics": 1}})", "limits.allowClientStatistics must be true or false"},
      {R"({"threads": 0})", "threads must be in"},
      {R"({"economy": {"dailyCashOutCapSatoshi": 1e10}})", "economy.dailyCashOutCapSatoshi must be in"},
      {R"({"economy": {"tournamentFeeKelto": {"Daily": 0}}})", "economy.tournamentFeeKelto \"Daily\" must be in"},
      {R"({"economy": {"tournamentFeeKelto": []}})", "economy.tournamentFeeKelto must be an object"},
      {R"({"payment": {"redirectUris": "keepfall://a"}})", "payment.redirectUris must be a list"},
      {R"({"payment": {"redirectUris": [""]}})", "payment.redirectUris entries must be"},
      {R"({"payment": 3})", "unknown key payment"},
      {R"([1, 2])", "must hold a JSON object"},
      {R"({"threads": 4,)", "not valid JSON"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const std::string path = Write(c.text);
    ServerOptions options;
    const std::string problem = LoadConfig(path, options);
    // Only the start of the message is compared, so the expected texts can stop before the
    // permitted range and needn't repeat it.
    EXPECT_EQ(problem.rfind(path + ": " + c.problem, 0), 0u) << problem;
  }
  ServerOptions options;
  EXPECT_EQ(LoadConfig((dir / "missing.json").string(), options), (dir / "missing.json").string() + ": cannot be read");
}

// Runs the standalone program; returns its exit status and what it printed on stdout.
std::pair<int, std::string> RunProgram(const std::string& args) {
  // Standard error is dropped, so messages about a refused file neither enter the result nor
  // clutter the test output.
  const std::string command = std::string(KFB_EXECUTABLE) + " " + args + " 2>/dev/null";
  std::FILE* pipe = popen(command.c_str(), "r");
  std::string out;
  std::array<char, 4096> buf{};
  while (size_t n = std::fread(buf.data(), 1, buf.size(), pipe)) out.append(buf.data(), n);
  // The output has been read to its end before this point, so the program can't block on a full
  // pipe while pclose waits for it. An end by a signal has no exit status and becomes -1.
  const int status = pclose(pipe);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

TEST_F(ServerConfigTest, TheProgramPrintsItsHelpAndRefusesABadFile) {
  const auto [status, out] = RunProgram("--help");
  EXPECT_EQ(status, 0);
  for (const char* word : {"usage: keepfall-backend", "--config", "--port", "limits.clientRequestsPerSecond", "payment.maxEntries"})
    EXPECT_NE(out.find(word), std::string::npos) << word;
  // The key is unknown, so the program must end with status 2. The missing database file
  // afterwards shows that the configuration is checked before any storage is created.
  EXPECT_EQ(RunProgram("--config " + Write(R"({"nope": 1})") + " --port 0 --db " + (dir / "x.db").string()).first, 2);
  EXPECT_FALSE(std::filesystem::exists(dir / "x.db"));
}

}  // namespace
}  // namespace kfb::test
