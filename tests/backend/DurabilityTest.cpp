// The standalone server killed without warning loses no change it had acknowledged.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <regex>

#include "BackendFixture.h"

extern char** environ;

namespace kfb::test {
namespace {

// A keepfall-backend child process on a random port; stderr is read until it says where
// it listens.
class Child {
 public:
  // Returns once the child has announced its port, or once its stderr ends. A port still 0
  // afterwards means it did not start, and the tests check for that.
  explicit Child(const std::string& db) {
    int fds[2];
    if (pipe(fds) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's stderr becomes the write end of the pipe. The read end belongs to the parent and
    // is closed in the child.
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    std::vector<std::string> args = {KFB_EXECUTABLE, "--port", "0", "--db", db, "--threads", "4"};
    std::vector<char*> argv;
    // argv points into the strings of args, so args must stay alive and unchanged until
    // posix_spawn returns. The list has to end with a null pointer.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&_pid, KFB_EXECUTABLE, &actions, nullptr, argv.data(), environ) != 0) _pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    // The parent must give up its copy of the write end, or read would block forever if the child
    // exited without printing the expected line.
    close(fds[1]);
    std::string seen;
    char buf[256];
    static const std::regex kListening(R"(listening on http://127\.0\.0\.1:(\d+))");
    std::smatch m;
    while (_pid > 0) {
      const ssize_t n = read(fds[0], buf, sizeof buf);
      if (n <= 0) break;
      // The text is collected across reads because the line may arrive in pieces.
      seen.append(buf, static_cast<size_t>(n));
      if (std::regex_search(seen, m, kListening)) {
        port = std::stoi(m[1].str());
        break;
      }
    }
    // The read end stays open while the child runs; closing it would make the child's next write
    // to stderr fail with SIGPIPE.
    _stderr = fds[0];
  }
  ~Child() {
    Kill();
    close(_stderr);
  }
  // Waits until the process is gone, so a second server can open the same database afterwards.
  // Resetting _pid makes a repeated call, such as the one from the destructor, do nothing.
  void Kill() {
    if (_pid <= 0) return;
    kill(_pid, SIGKILL);
    waitpid(_pid, nullptr, 0);
    _pid = -1;
  }
  int port = 0;

 private:
  pid_t _pid = -1;
  int _stderr = -1;
};

TEST(DurabilityTest, KilledServerKeepsEveryAcknowledgedChange) {
  const auto dir = TempDir("durable");
  const std::string db = (dir / "backend.db").string();
  int64_t acknowledged = 0;
  std::string customId = "survivor";
  {
    Child server(db);
    ASSERT_GT(server.port, 0);
    httplib::Client c("127.0.0.1", server.port);
    auto login = c.Post("/Client/LoginWithCustomID", json{{"TitleId", "T"}, {"CustomId", customId}, {"CreateAccount", true}}.dump(),
                        "application/json");
    ASSERT_TRUE(login && login->status == 200);
    const std::string ticket = json::parse(login->body)["data"]["SessionTicket"];
    // The amounts run 2, 3, 4, 5, 6, 7, 1 and repeat. If all 40 are accepted, five full rounds of
    // 28 plus 2 + 3 + 4 + 5 + 6 make 160.
    for (int i = 1; i <= 40; ++i) {
      auto res = c.Post("/Client/ExecuteCloudScript", {{"X-Authorization", ticket}},
                        json{{"FunctionName", "addPoint"}, {"FunctionParameter", {{"amount", i % 7 + 1}}}}.dump(), "application/json");
      ASSERT_TRUE(res && res->status == 200);
      // Only amounts the server confirmed are added up, since only those must survive the kill.
      if (json::parse(res->body)["data"]["FunctionResult"]["success"]) acknowledged += i % 7 + 1;
    }
    server.Kill();  // SIGKILL: no shutdown, no checkpoint
  }
  ASSERT_GT(acknowledged, 0);
  Child again(db);
  ASSERT_GT(again.port, 0);
  httplib::Client c("127.0.0.1", again.port);
  // This login leaves out CreateAccount, so it relies on the account itself having survived too.
  auto login = c.Post("/Client/LoginWithCustomID",
                      json{{"TitleId", "T"}, {"CustomId", customId}, {"InfoRequestParameters", {{"GetUserVirtualCurrency", true}}}}.dump(),
                      "application/json");
  ASSERT_TRUE(login && login->status == 200) << (login ? login->body : "no reply");
  const json data = json::parse(login->body)["data"];
  EXPECT_FALSE(data["NewlyCreated"]);
  EXPECT_EQ(data["InfoResultPayload"]["UserVirtualCurrency"]["PT"], acknowledged);
  // The server must be gone before its database directory is removed.
  again.Kill();
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace kfb::test
