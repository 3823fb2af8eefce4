// Verification time of a replay per minute of play: one minute in the shipped dungeon (a hero
// on a fresh save, steering round and attacking as a player would), checked end to end the way
// the backend will check a tournament run: decoding, the content hash, loading the scene and
// every frame of the game headless. Reported as CPU seconds per minute of play.
//
// Each verification runs in a child process forked from a process that has run no game: a game
// leaves process-wide state behind (a second run in one process does not repeat the first bit
// for bit), which is why the backend's workers check one replay per process. The time shown is
// the child's CPU time (user and system).
#include "GameTypes.h"
#include "verify/ReplayVerifier.h"

#include "engine/assets/Asset.h"
#include "engine/core/Log.h"
#include "engine/replay/ContentHash.h"
#include "engine/replay/InputLog.h"
#include "engine/storage/DataDirectory.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>

namespace {

namespace fs = std::filesystem;
using eng::replay::ReplayFile;

constexpr int kFramesPerMinute = 60 * 60;

ReplayFile MinuteInTheDungeon() {
  ReplayFile r;
  r.contentHash = eng::replay::ContentHash(eng::Assets::Root());
  r.seed = 7;
  r.scene = "game";
  r.hero = std::to_string(0);  // a fresh save's hero, by its index
  r.screenWidth = 540;
  r.screenHeight = 960;
  r.offline = true;
  r.tournament = true;  // checked as the backend checks a tournament run
  eng::replay::InputLogWriter log;
  eng::RawInput input;
  for (int frame = 0; frame < kFramesPerMinute; ++frame) {
    const float angle = static_cast<float>(frame) * 0.004f;
    input.axes = {{"Horizontal", std::cos(angle)}, {"Vertical", std::sin(angle)}};
    input.buttons.clear();
    if (frame % 20 < 2) input.buttons.insert("Fire1");
    log.Append(1.0 / 60.0, input);
  }
  r.frames = log.Frames();
  r.inputLog = log.Bytes();
  return r;
}

// What a child's verification answered, passed back through a pipe.
struct ChildVerdict {
  bool ok = false;
  uint64_t stateHash = 0;
  int64_t score = 0;
  int64_t frames = 0;
  char reason[240] = "the verifying process gave no answer";
  double cpuSeconds = 0;
};

ChildVerdict VerifyInChild(const std::string& bytes) {
  ChildVerdict answer;
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return answer;
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(pipeFds[0]);
    const keepfall::ReplayVerdict v = keepfall::VerifyReplay(bytes, {});
    ChildVerdict out;
    out.ok = v.ok;
    out.stateHash = v.stateHash;
    out.score = v.score;
    out.frames = v.frames;
    std::snprintf(out.reason, sizeof out.reason, "%s", v.reason.c_str());
    const ssize_t written = ::write(pipeFds[1], &out, sizeof out);
    ::_exit(written == sizeof out ? 0 : 1);
  }
  ::close(pipeFds[1]);
  if (pid > 0 && ::read(pipeFds[0], &answer, sizeof answer) != sizeof answer) answer = ChildVerdict{};
  ::close(pipeFds[0]);
  rusage usage{};
  int status = 0;
  if (pid > 0) ::wait4(pid, &status, 0, &usage);
  answer.cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                      static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  return answer;
}

void BM_VerifyMinuteOfPlay(benchmark::State& state) {
  eng::Log::SetMinimumLevel(eng::LogLevel::Warning);
  eng::Assets::SetRoot(KF_SOURCE_DIR "/content");
  keepfall::RegisterGameTypes();
  const fs::path data = fs::temp_directory_path() / "kf-bench-replay-data";
  eng::DataDirectory::SetCurrent(data);
  ReplayFile replay = MinuteInTheDungeon();
  // The end a recording would carry: what a first playing reaches.
  const ChildVerdict first = VerifyInChild(eng::replay::EncodeReplay(replay));
  if (first.frames != kFramesPerMinute) {
    state.SkipWithError(first.reason);
    return;
  }
  replay.stateHash = first.stateHash;
  replay.score = first.score;
  const std::string bytes = eng::replay::EncodeReplay(replay);
  for (auto _ : state) {
    const ChildVerdict verdict = VerifyInChild(bytes);
    if (!verdict.ok) state.SkipWithError(verdict.reason);
    state.SetIterationTime(verdict.cpuSeconds);
  }
  state.counters["file bytes"] = static_cast<double>(bytes.size());
  fs::remove_all(data);
}
// One iteration is one minute of play; its time is the verifying process's CPU time.
BENCHMARK(BM_VerifyMinuteOfPlay)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(3)->Repetitions(3);

}  // namespace

BENCHMARK_MAIN();
