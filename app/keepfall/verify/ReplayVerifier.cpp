#include "verify/ReplayVerifier.h"

#include "GameSystems.h"
#include "online/TournamentRecorder.h"

#include "engine/assets/Asset.h"
#include "engine/assets/ContentScenes.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/Layers.h"
#include "engine/render/NullRenderer.h"
#include "engine/replay/ContentHash.h"
#include "engine/replay/HttpReplyLog.h"
#include "engine/replay/ReplayPlayback.h"
#include "engine/replay/ReplayRecorder.h"
#include "engine/storage/DataDirectory.h"
#include "engine/storage/KeyValueStore.h"

#include <stdlib.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>

namespace keepfall {
namespace {

namespace fs = std::filesystem;
using eng::replay::ReplayFile;

std::string Hex(uint64_t v) {
  char text[17];
  std::snprintf(text, sizeof text, "%016" PRIx64, v);
  return text;
}

double CpuSeconds() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

// A fresh data directory holding the recorded files, made current for the replay and removed,
// with the previous one current again, when it goes.
class ReplayDataDir {
 public:
  explicit ReplayDataDir(const ReplayFile& replay) : _previous(eng::DataDirectory::Current()) {
    std::string pattern = (fs::temp_directory_path() / "kf-replay-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) return;
    _path = pattern;
    for (const auto& [name, bytes] : replay.dataFiles)
      if (!(std::ofstream(_path / name, std::ios::binary) << bytes)) return;
    _ready = eng::DataDirectory::SetCurrent(_path);
  }
  ~ReplayDataDir() {
    eng::DataDirectory::SetCurrent(_previous);
    std::error_code ignored;
    if (!_path.empty()) fs::remove_all(_path, ignored);
  }
  ReplayDataDir(const ReplayDataDir&) = delete;
  ReplayDataDir& operator=(const ReplayDataDir&) = delete;
  bool Ready() const { return _ready; }

 private:
  fs::path _previous, _path;
  bool _ready = false;
};

// Ends the replayed world while its services still exist (declared after them).
struct WorldScope {
  ~WorldScope() {
    eng::Engine& engine = eng::Engine::Instance();
    engine.Shutdown();
    eng::KeyValueStore::Instance().Save();  // into the replay's folder, before it goes
    engine.Reset();
    engine.SetSceneLoader(nullptr);
    engine.SetClock(nullptr);
    eng::Renderer::SetCurrent(nullptr);
  }
};

// A run started from the menus began with the engine's clock restarted and the fixed-step
// accumulator holding the recorded phase. Two empty frames give a fresh engine that phase: the
// first frame of a clock is cut to one fixed step, which drains it to nothing; the second adds
// the phase, short of a step. Then the clock restarts and the run's seed is drawn, as the game did.
void RestartClock(eng::SimulatedClock& clock, double phase, uint32_t seed) {
  eng::Engine& engine = eng::Engine::Instance();
  clock.SetFrameTime(eng::Time::FixedDeltaTime());
  engine.RunFrame();
  clock.SetFrameTime(phase);
  engine.RunFrame();
  eng::Time::Reset();
  eng::Random::Seed(seed);
}

ReplayVerdict Refused(std::string reason) {
  ReplayVerdict v;
  v.reason = "refused: " + std::move(reason);
  return v;
}

// Plays the checked file; the verdict's hash, score and frames are what the game reached.
ReplayVerdict Play(const ReplayFile& replay, const ReplayBudget& budget, const ReplayView& view) {
  ReplayDataDir data(replay);
  if (!data.Ready()) return Refused("no temporary data directory could be made");
  if (!eng::Layers::Load()) return Refused("the layer table of the content cannot be read");
  eng::Engine& engine = eng::Engine::Instance();
  eng::Random::Seed(replay.seed);
  eng::SimulatedClock clock;
  engine.SetClock(&clock);
  eng::NullRenderer nullRenderer(replay.screenWidth, replay.screenHeight);
  eng::Renderer::SetCurrent(view.renderer ? view.renderer : &nullRenderer);
  for (eng::EngineSystem* system : view.firstSystems) engine.AddSystem(system);
  eng::InputSystem input;
  engine.AddSystem(&input);
  eng::replay::ReplayPlayback playback(replay, clock, view.pace);
  input.AddSource(&playback);
  // The recorded answers stand in for the network: no backend is started, nothing is sent.
  OnlineOptions online;
  online.offline = replay.offline;
  online.backendUrl = "http://127.0.0.1:9";
  GameSystems systems(view.renderer == nullptr, online);
  eng::replay::HttpReplyLog answers(replay.answers);
  systems.online.Http().SetTap(&answers);
  eng::ContentScenes scenes;
  WorldScope scope;
  if (!scenes.LoadIndex()) return Refused("the content has no scene list");
  if (replay.tournament) {
    RestartClock(clock, replay.stepPhase, replay.seed);
    TournamentRecorder::HoldTournamentRun();
  }
  engine.SetSceneLoader(&scenes);
  if (!engine.LoadSceneNow(replay.scene)) return Refused("the content has no scene \"" + replay.scene + "\"");
  if (TournamentRecorder::SelectedHero() != replay.hero)
    return Refused("the recorded save plays hero \"" + TournamentRecorder::SelectedHero() + "\", the file says \"" + replay.hero + "\"");

  ReplayVerdict verdict;
  // The budget covers the whole check, loading included: the process runs nothing else.
  while (!engine.QuitRequested() && playback.Advance()) {
    engine.RunFrame();
    if (CpuSeconds() > budget.cpuSeconds) {
      char seconds[32];
      std::snprintf(seconds, sizeof seconds, "%g", budget.cpuSeconds);
      verdict.reason = "refused: over the CPU budget of " + std::string(seconds) + " s at frame " +
                       std::to_string(playback.FramesPlayed());
      verdict.frames = playback.FramesPlayed();
      return verdict;
    }
  }
  verdict.frames = playback.FramesPlayed();
  verdict.stateHash = eng::replay::EndHash(replay.tournament, verdict.frames);
  verdict.score = TournamentRecorder::RunScore();
  return verdict;
}

}  // namespace

ReplayVerdict VerifyReplay(std::string_view bytes, const ReplayBudget& budget, const ReplayView& view) {
  ReplayFile replay;
  std::string reason;
  if (!eng::replay::DecodeReplay(bytes, budget.limits, replay, reason)) return Refused(reason);
  static bool played = false;
  if (played) return Refused("this process has played a replay already; check each in a fresh process");
  for (const auto& [name, bytes] : replay.dataFiles)
    if (std::find(TournamentRecorder::DataFiles().begin(), TournamentRecorder::DataFiles().end(), name) == TournamentRecorder::DataFiles().end())
      return Refused("it holds a data file the game does not keep (\"" + name + "\")");
  const uint64_t content = eng::replay::ContentHash(eng::Assets::Root());
  if (replay.contentHash != content)
    return Refused("it was made with other content (hash " + Hex(replay.contentHash) + "; this game's is " + Hex(content) + ")");

  played = true;
  ReplayVerdict verdict = Play(replay, budget, view);
  if (!verdict.reason.empty()) return verdict;
  if (verdict.frames != replay.frames) {
    verdict.reason = "mismatch: the game quit after " + std::to_string(verdict.frames) + " of " +
                     std::to_string(replay.frames) + " frames";
  } else if (verdict.stateHash != replay.stateHash) {
    verdict.reason = "mismatch: the run ends in state " + Hex(verdict.stateHash) + ", the file says " + Hex(replay.stateHash);
  } else if (verdict.score != replay.score) {
    verdict.reason = "mismatch: the run scores " + std::to_string(verdict.score) + ", the file says " +
                     std::to_string(replay.score);
  }
  verdict.ok = verdict.reason.empty();
  return verdict;
}

}  // namespace keepfall
