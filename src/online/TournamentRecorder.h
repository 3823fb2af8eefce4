// Records every tournament run so the backend can prove its score. A tournament run is a
// simulation a replay starts afresh: when the run begins (Begin, once the backend has issued its
// seed), the recorder saves the player's progress files into the replay's start, draws the run's
// seed, restarts the engine's clock and notes the fixed-step phase it had, then loads the run's
// scene; from the next frame on it logs every frame's input. End() stops the log in the frame the
// run ends, and at the next frame's start (before anything moves) the replay is finished with
// the run's state hash and score and handed to the caller, which posts it with the score.
//
// An engine system: the app and the tests add it before the input system, so that a run ends
// before the next frame's input is read. Without one a tournament run cannot start (Current() is
// null), since its score could not be proved.
//
//   TournamentRecorder recorder;  engine.AddSystem(&recorder);  (first)
//   TournamentRecorder::Current()->Begin(seed, playFabId, "game");
//   ... Time_Manager at the clock's end: Current()->End([](std::string replay) { post(score, replay); });
#pragma once

#include "engine/core/Engine.h"
#include "engine/replay/ReplayRecorder.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class TournamentRecorder final : public eng::EngineSystem {
 public:
  // The newest recorder becomes Current(); its destruction clears it.
  TournamentRecorder();
  ~TournamentRecorder() override;
  TournamentRecorder(const TournamentRecorder&) = delete;
  TournamentRecorder& operator=(const TournamentRecorder&) = delete;
  static TournamentRecorder* Current();

  // Starts a tournament run of `scene` at the end of this frame, seeded with `seed`, for `player`.
  void Begin(uint32_t seed, std::string player, std::string scene);
  // The run ended this frame: `finished` gets the replay's bytes at the next frame's start.
  void End(std::function<void(std::string replay)> finished);
  bool Recording() const { return _recorder != nullptr; }

  void FrameStart() override;
  void FixedStep() override;
  void Draw() override;

  // Makes the coming scene a tournament run when no menus came before it (a replay's check, a
  // run from the command line): the holder of the run's kind that the menus leave behind.
  static void HoldTournamentRun();

  // The files of the data directory a run starts from, which a replay carries: the settings,
  // the save and the achievements. The device id stays out: it signs the player in.
  static const std::vector<std::string>& DataFiles();
  // Those files as they are on disk now (the ones that exist).
  static std::vector<std::pair<std::string, std::string>> ReadDataFiles();
  // The score of a run as the game posts it: the tournament summary stores it under "Score".
  static int64_t RunScore();
  // The hero the save holds, or "" when no save manager runs.
  static std::string SelectedHero();

 private:
  struct Pending {
    uint32_t seed;
    std::string player, scene;
  };
  void StartRun(const Pending& run);

  // The engine's fixed-step accumulator, followed step by step with the engine's own arithmetic.
  double _accumulator = 0;
  std::unique_ptr<Pending> _pending;
  std::unique_ptr<eng::replay::ReplayRecorder> _recorder;
  std::function<void(std::string)> _finished;
};
