// keepfall-verify: checks one tournament replay for the backend. The replay comes on standard
// input; one line goes to standard output: "ok HASH SCORE FRAMES" (the state hash in hex) when
// it plays through to the end it claims from the tournament start, else "no REASON". The
// exit status is 0 whenever a verdict is printed. The server runs it under hard CPU, memory and
// wall-clock limits (backend/VerifierProcess.h); it plays headless with no network.
//
//   keepfall-verify [--content DIR] [--cpu-seconds S] < run.kfr
//
// A tournament run starts from the player's own progress (the save and settings its replay
// carries), which lives on the device: the server proves the score is what that start and those
// inputs give on the seed it issued, not that the progress was earned.
#include "GameTypes.h"
#include "verify/ReplayVerifier.h"

#include "engine/assets/Asset.h"
#include "engine/core/Log.h"
#include "engine/replay/ReplayFile.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

namespace {

int Verdict(const std::string& line) {
  std::printf("%s\n", line.c_str());
  return 0;
}

std::string ReadInput(size_t cap) {
  std::string bytes;
  char buffer[1 << 16];
  size_t n = 0;
  while (bytes.size() <= cap && (n = std::fread(buffer, 1, sizeof buffer, stdin)) > 0) bytes.append(buffer, n);
  return bytes;
}

std::string DefaultContent() {
  if (std::filesystem::is_regular_file("content/scenes/index.json")) return "content";
  return KF_SOURCE_DIR "/content";
}

}  // namespace

int main(int argc, char** argv) {
  std::string content = DefaultContent();
  keepfall::ReplayBudget budget;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--content" && i + 1 < argc) {
      content = argv[++i];
    } else if (arg == "--cpu-seconds" && i + 1 < argc) {
      budget.cpuSeconds = std::strtod(argv[++i], nullptr);
    } else {
      std::fprintf(stderr, "usage: keepfall-verify [--content DIR] [--cpu-seconds S] < replay\n");
      return 2;
    }
  }
  eng::Log::SetMinimumLevel(eng::LogLevel::Error);

  const std::string bytes = ReadInput(budget.limits.maxFileBytes);
  if (const std::string tooLarge = eng::replay::FileSizeRefusal(bytes.size(), budget.limits); !tooLarge.empty())
    return Verdict("no refused: " + tooLarge);

  eng::Assets::SetRoot(content);
  keepfall::RegisterGameTypes();
  const keepfall::ReplayVerdict verdict = keepfall::VerifyReplay(bytes, budget);
  if (!verdict.ok) return Verdict("no " + verdict.reason);
  char line[128];
  std::snprintf(line, sizeof line, "ok %016" PRIx64 " %" PRId64 " %" PRId64, verdict.stateHash, verdict.score, verdict.frames);
  return Verdict(line);
}
