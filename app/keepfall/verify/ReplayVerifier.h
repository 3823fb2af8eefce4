// Plays a replay file through the whole game and says whether it ends where it claims: the entry
// point of `keepfall --replay` and of anything that must check a run it did not see (the
// backend's tournament check links it). Bytes in, a verdict out:
//
//   ReplayVerdict v = VerifyReplay(bytes, ReplayBudget{});
//   if (!v.ok) refuse(v.reason);  else accept(v.score);
//
// The file is refused before anything runs when it is damaged, over the limits, of another format
// or made with other content; otherwise the game runs headless from the recorded start (seed,
// scene, screen, the data directory's files in a temporary folder) with the recorded input,
// under a CPU budget, and its final state hash and score are compared with the file's.
// It uses the process-wide engine, content root and data directory, and a game run leaves
// process-wide state behind (a second run in one process does not repeat the first bit for bit),
// so a process verifies one replay: a second call is refused. Check several in worker processes,
// which is also where hard CPU and memory limits (setrlimit) belong.
#pragma once

#include "engine/replay/ReplayFile.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace eng {
class Clock;
class EngineSystem;
class Renderer;
}  // namespace eng

namespace keepfall {

struct ReplayBudget {
  eng::replay::ReplayLimits limits;  // file size, body size, frames
  double cpuSeconds = 60;           // of this process; over it the replay is refused
};

// A window that shows the replay (keepfall --replay without --headless); by default there is none.
struct ReplayView {
  eng::Renderer* renderer = nullptr;             // null: the null renderer at the recorded size
  std::vector<eng::EngineSystem*> firstSystems;  // added before input (the window's events)
  eng::Clock* pace = nullptr;                    // frames wait for their time on this clock
};

struct ReplayVerdict {
  bool ok = false;
  std::string reason;        // why not, for a person: "refused: ..." or "mismatch: ..."
  uint64_t stateHash = 0;    // as replayed (0 when refused before playing)
  int64_t score = 0;         // as replayed
  int64_t frames = 0;        // played
};

ReplayVerdict VerifyReplay(std::string_view bytes, const ReplayBudget& budget, const ReplayView& view = {});

}  // namespace keepfall
