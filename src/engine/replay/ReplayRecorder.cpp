#include "engine/replay/ReplayRecorder.h"

namespace eng::replay {

ReplayRecorder::ReplayRecorder(InputSystem& input, const RecordingClock& clock, ReplayFile start)
    : _input(input), _clock(clock), _file(std::move(start)) {
  _token = _input.OnSampled.Subscribe([this](const RawInput& raw) { Sampled(raw); });
}

ReplayRecorder::~ReplayRecorder() { _input.OnSampled.Unsubscribe(_token); }

void ReplayRecorder::Sampled(const RawInput& input) { _log.Append(_clock.LastStep(), input); }

std::string ReplayRecorder::Finish(uint64_t stateHash, int64_t score) {
  _file.frames = _log.Frames();
  _file.inputLog = _log.Bytes();
  _file.answers = _answers.Answers();
  _file.stateHash = stateHash;
  _file.score = score;
  return EncodeReplay(_file);
}

}  // namespace eng::replay
