#include "VerifierProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <vector>

namespace kfb {

namespace {

namespace fs = std::filesystem;

constexpr size_t kMaxOutput = 4096;  // one verdict line; anything longer is not one

// A bare program name is looked for beside the server's own program first.
std::string Resolve(const std::string& program) {
  if (program.find('/') != std::string::npos) return program;
  std::error_code error;
  const fs::path self = fs::read_symlink("/proc/self/exe", error);
  if (!error) {
    const fs::path beside = self.parent_path() / program;
    if (fs::exists(beside, error)) return beside.string();
  }
  return program;
}

// An anonymous file holding the replay, read from its start by the child.
int ReplayFile(std::string_view replay) {
  const int fd = ::memfd_create("kf-replay", MFD_CLOEXEC);
  if (fd < 0) return -1;
  for (size_t at = 0; at < replay.size();) {
    const ssize_t n = ::write(fd, replay.data() + at, replay.size() - at);
    if (n <= 0) {
      ::close(fd);
      return -1;
    }
    at += static_cast<size_t>(n);
  }
  ::lseek(fd, 0, SEEK_SET);
  return fd;
}

void Limit(int resource, rlim_t soft, rlim_t hard) {
  const rlimit limit{soft, hard};
  ::setrlimit(resource, &limit);
}

VerifierVerdict Refused(std::string reason) {
  VerifierVerdict v;
  v.reason = std::move(reason);
  return v;
}

std::string Ending(int status) {
  if (WIFSIGNALED(status)) {
    const int sig = WTERMSIG(status);
    if (sig == SIGXCPU) return "the check went over its CPU limit";
    return "the check ended by signal " + std::to_string(sig);
  }
  return "the check exited with status " + std::to_string(WEXITSTATUS(status)) + " and no verdict";
}

VerifierVerdict ParseVerdict(std::string_view line) {
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  if (line.starts_with("no ")) return Refused(std::string(line.substr(3)));
  VerifierVerdict v;
  uint64_t hash = 0;
  int64_t score = 0, frames = 0;
  char end = 0;
  const std::string text(line);
  if (std::sscanf(text.c_str(), "ok %" SCNx64 " %" SCNd64 " %" SCNd64 "%c", &hash, &score, &frames, &end) != 3)
    return Refused("the check printed no verdict");
  v.ok = true;
  v.stateHash = hash;
  v.score = score;
  v.frames = frames;
  return v;
}

}  // namespace

VerifierVerdict RunVerifier(const ReplayCheckOptions& options, std::string_view replay, const std::atomic<bool>& cancel) {
  // Everything the child needs is made before fork: between fork and exec it may only make
  // system calls (the server has other threads, whose locks the child would inherit held).
  const std::string program = Resolve(options.verifierPath);
  std::vector<std::string> args = {program, "--cpu-seconds", std::to_string(options.cpuSeconds)};
  if (!options.contentDir.empty()) args.insert(args.end(), {"--content", options.contentDir});
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  const int input = ReplayFile(replay);
  if (input < 0) return Refused("the replay could not be handed to the check");
  int output[2];
  if (::pipe2(output, O_CLOEXEC) != 0) {
    ::close(input);
    return Refused("the check's output could not be opened");
  }
  const int quiet = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  // The CPU limit is a little over the verifier's own budget, which refuses with a reason first.
  const rlim_t cpu = static_cast<rlim_t>(options.cpuSeconds) + 2;
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::setpgid(0, 0);
    // The server's threads may block signals; the check must feel SIGXCPU (then SIGKILL a
    // second later at the hard limit).
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    Limit(RLIMIT_CPU, cpu, cpu + 1);
    Limit(RLIMIT_CORE, 0, 0);
    if (options.memoryBytes > 0) {
      const auto bytes = static_cast<rlim_t>(options.memoryBytes);
      Limit(RLIMIT_AS, bytes, bytes);
    }
    ::dup2(input, 0);
    ::dup2(output[1], 1);
    if (quiet >= 0) ::dup2(quiet, 2);
    ::close_range(3, ~0U, 0);
    ::execvp(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(input);
  ::close(output[1]);
  if (quiet >= 0) ::close(quiet);
  if (pid < 0) {
    ::close(output[0]);
    return Refused("the check could not be started");
  }
  ::setpgid(pid, pid);  // also here, so a kill below cannot miss the group

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(options.wallSeconds);
  std::string text;
  bool killed = false, overTime = false;
  for (;;) {
    pollfd p{output[0], POLLIN, 0};
    const int ready = ::poll(&p, 1, 100);
    if (ready > 0) {
      char buffer[512];
      const ssize_t n = ::read(output[0], buffer, sizeof buffer);
      if (n <= 0) break;  // the child closed its output: it has ended or is ending
      if (text.size() < kMaxOutput) text.append(buffer, static_cast<size_t>(std::min<ssize_t>(n, kMaxOutput)));
      continue;
    }
    overTime = std::chrono::steady_clock::now() >= deadline;
    if (overTime || cancel.load()) {
      ::kill(-pid, SIGKILL);
      killed = true;
      break;
    }
  }
  ::close(output[0]);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (killed) {
    if (overTime) return Refused("the check went over its wall-clock limit of " + std::to_string(options.wallSeconds) + " s");
    VerifierVerdict v = Refused("the server stopped");
    v.cancelled = true;
    return v;
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return Refused(Ending(status));
  const size_t newline = text.find('\n');
  if (newline == std::string::npos || newline + 1 != text.size()) return Refused("the check printed no verdict");
  return ParseVerdict(text);
}

}  // namespace kfb
