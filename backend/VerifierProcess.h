// Runs the replay verifier program on one replay in a child process, under hard limits, and
// reads its verdict. The child gets the replay on its standard input (an anonymous memory file),
// its own process group, RLIMIT_CPU, RLIMIT_AS and no core file; it is killed when it outlives
// the wall-clock limit or when the caller cancels. Nothing the child does (crash, hang, flood of
// output) reaches the server beyond a refused verdict.
//
//   VerifierVerdict v = RunVerifier(options.replays, bytes, stopping);
//   if (v.ok) ... v.stateHash, v.score ...   else log(v.reason);
//
// The program prints one line: "ok HASH SCORE FRAMES" (hash in hex) or "no REASON".
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

#include "ServerOptions.h"

namespace kfb {

struct VerifierVerdict {
  bool ok = false;
  bool cancelled = false;  // stopped by the caller: no verdict on the replay
  uint64_t stateHash = 0;
  int64_t score = 0;
  int64_t frames = 0;
  std::string reason;      // why not, for the operator's log
};

VerifierVerdict RunVerifier(const ReplayCheckOptions& options, std::string_view replay, const std::atomic<bool>& cancel);

}  // namespace kfb
