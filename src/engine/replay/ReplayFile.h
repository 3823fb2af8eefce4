// A replay: everything needed to run one game again frame by frame, and what it must end in.
// The simulation is deterministic for a seed, a start, the content and the input of every frame
// (the architecture's rule: game logic reads no wall clock and steps in fixed time), so those are
// what the file holds:
//
//   format version     refused when it is not this build's (a later format is not guessed at)
//   content hash       of every file under the content root (ContentHash); other content, refused
//   seed, scene, hero  the random seed, the scene the run started in, the hero it played
//   screen             width and height in pixels (the UI lays out by them: where a press lands)
//   offline            whether the online layer was off
//   player             the backend player id the run was made under ("" for a run of no player)
//   tournament         whether it is a tournament run, which begins from the menus with the
//                      engine's clock restarted, and the fixed-step phase the clock then had (the
//                      seconds waiting in the fixed-step accumulator)
//   data files         the game's files in the data directory at the start (settings, the save,
//                      achievements): a run starts from the player's progress
//   input log          the frame times and input of every frame (InputLog)
//   answers            what the network answered, in the frame the game received it (HttpReplyLog)
//   state hash, score  at the end: the world's StateHash after the last frame, the run's score
//
// On disk: "KFRP", the version (u16), the compressed and the uncompressed body length and the
// body's CRC-32 (u32 each, little-endian), then the body compressed with zlib. Reading checks
// every length against the limits before anything is allocated, so a crafted file cannot make
// the reader take more than the limits allow; any fault gives a reason a person can read.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace eng::replay {

struct ReplayLimits {
  size_t maxFileBytes = 2u << 20;   // compressed, as stored or uploaded
  size_t maxBodyBytes = 16u << 20;  // uncompressed
  int64_t maxFrames = 60 * 60 * 60;  // an hour at 60 frames a second
};

// One answer the game received: to request `sent` (in order of sending), or a deferred one (-1).
struct RecordedAnswer {
  int64_t frame = 0;
  int64_t sent = -1;
  int32_t status = 0;
  bool timedOut = false;
  std::string body;
  std::string error;
  std::vector<std::pair<std::string, std::string>> headers;
};

struct ReplayFile {
  static constexpr uint16_t kFormatVersion = 2;
  // Data files: a plain name in the data directory (DataDirectory::IsSafeName) and its bytes.
  static constexpr size_t kMaxDataFiles = 8;
  static constexpr size_t kMaxDataFileBytes = 256u << 10;

  uint64_t contentHash = 0;
  uint32_t seed = 0;
  std::string scene;
  std::string hero;
  uint16_t screenWidth = 0;
  uint16_t screenHeight = 0;
  bool offline = false;
  std::string player;
  bool tournament = false;
  double stepPhase = 0;  // seconds, from 0 up to one fixed step
  std::vector<std::pair<std::string, std::string>> dataFiles;
  int64_t frames = 0;
  std::string inputLog;
  std::vector<RecordedAnswer> answers;  // in the order they were delivered
  uint64_t stateHash = 0;
  int64_t score = 0;
};

// Why a file of `bytes` bytes is refused by its size alone, or "" (checked before reading it).
std::string FileSizeRefusal(size_t bytes, const ReplayLimits& limits);
// The file's bytes (compressed).
std::string EncodeReplay(const ReplayFile& replay);
// Reads and checks a whole file, the input log included; false with `reason` when it is refused.
bool DecodeReplay(std::string_view bytes, const ReplayLimits& limits, ReplayFile& out, std::string& reason);

}  // namespace eng::replay
