#include "engine/replay/ReplayPlayback.h"

#include "engine/core/Log.h"

namespace eng::replay {

ReplayPlayback::ReplayPlayback(const ReplayFile& replay, SimulatedClock& clock, Clock* pace)
    : _replay(replay), _clock(clock), _pace(pace), _log(replay.inputLog) {
  if (_pace) _paceStart = _pace->Now();
}

bool ReplayPlayback::Advance() {
  if (_played >= _replay.frames) return false;
  double step = 0;
  std::string error;
  if (!_log.Next(step, _input, error)) {
    // DecodeReplay checked this very log before the playback began: this is a fault of ours.
    Log::Error("Replay frame ", _played, " cannot be read: ", error);
    return false;
  }
  _clock.SetFrameTime(step);
  _elapsed += step;
  if (_pace) _pace->WaitUntil(_paceStart + _elapsed);
  ++_played;
  return true;
}

}  // namespace eng::replay
