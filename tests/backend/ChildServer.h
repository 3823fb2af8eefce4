// A keepfall-backend child process on a random port, for tests that kill and restart the
// standalone program. Its stderr is read until it says where it listens, then drained.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <regex>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace kfb::test {

class Child {
 public:
  explicit Child(const std::string& db, const std::vector<std::string>& extra = {}) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    std::vector<std::string> args = {KFB_EXECUTABLE, "--port", "0", "--db", db, "--threads", "4"};
    args.insert(args.end(), extra.begin(), extra.end());
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&_pid, KFB_EXECUTABLE, &actions, nullptr, argv.data(), environ) != 0) _pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    std::string seen;
    char buf[256];
    static const std::regex kListening(R"(listening on http://127\.0\.0\.1:(\d+))");
    std::smatch m;
    while (_pid > 0) {
      const ssize_t n = read(fds[0], buf, sizeof buf);
      if (n <= 0) break;
      seen.append(buf, static_cast<size_t>(n));
      if (std::regex_search(seen, m, kListening)) {
        port = std::stoi(m[1].str());
        break;
      }
    }
    // A full pipe would stall the child's next log line.
    _drain = std::thread([fd = fds[0]] {
      char sink[4096];
      while (read(fd, sink, sizeof sink) > 0) {
      }
      close(fd);
    });
  }
  ~Child() {
    Kill();
    if (_drain.joinable()) _drain.join();
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  void Kill() {
    if (_pid <= 0) return;
    kill(_pid, SIGKILL);
    waitpid(_pid, nullptr, 0);
    _pid = -1;
  }
  int port = 0;

 private:
  pid_t _pid = -1;
  std::thread _drain;
};

}  // namespace kfb::test
