// Plays a replay's input log back into the game: before each frame Advance() sets the simulated
// clock to that frame's step and holds its input, which Sample() reports to the input system as
// the only source that speaks (a replayed window forwards no device events). With a pacing clock
// (a window) each frame waits until its time has passed on it, so the run plays at its own speed.
//
//   SimulatedClock clock;  engine.SetClock(&clock);  ReplayPlayback playback(file, clock, nullptr);
//   input.AddSource(&playback);
//   while (playback.Advance()) engine.RunFrame();
#pragma once

#include "engine/core/Time.h"
#include "engine/input/InputSource.h"
#include "engine/replay/InputLog.h"
#include "engine/replay/ReplayFile.h"

namespace eng::replay {

class ReplayPlayback final : public InputSource {
 public:
  // `replay` must outlive the playback (its log is read in place); it was checked by DecodeReplay.
  ReplayPlayback(const ReplayFile& replay, SimulatedClock& clock, Clock* pace);

  // Readies the next frame; false once every recorded frame has been played.
  bool Advance();
  int64_t FramesPlayed() const { return _played; }

  void Sample(RawInput& out) override { out = _input; }

 private:
  const ReplayFile& _replay;
  SimulatedClock& _clock;
  Clock* _pace;
  double _paceStart = 0;
  double _elapsed = 0;
  InputLogReader _log;
  RawInput _input;
  int64_t _played = 0;
};

}  // namespace eng::replay
