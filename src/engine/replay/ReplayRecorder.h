// Records a run as it is played: subscribed to the input system, it appends every frame's time
// and merged input to the input log, and keeps the network's answers (Answers(), the HTTP
// client's tap); Finish() adds the end's state hash and score and gives the file's bytes. The
// caller fills the start (seed, content hash, data files...), and may complete it (the scene, the
// hero) through Start() before the first frame.
//
//   RecordingClock clock(wallOrNull, fixedDt);  engine.SetClock(&clock);
//   ReplayRecorder recorder(input, clock, start);  http.SetTap(&recorder.Answers());
//   ... frames ...
//   std::string bytes = recorder.Finish(StateHash(), score);
#pragma once

#include "engine/input/InputSystem.h"
#include "engine/replay/HttpReplyLog.h"
#include "engine/replay/InputLog.h"
#include "engine/replay/RecordingClock.h"
#include "engine/replay/ReplayFile.h"

namespace eng::replay {

class ReplayRecorder {
 public:
  ReplayRecorder(InputSystem& input, const RecordingClock& clock, ReplayFile start);
  ~ReplayRecorder();
  ReplayRecorder(const ReplayRecorder&) = delete;
  ReplayRecorder& operator=(const ReplayRecorder&) = delete;

  ReplayFile& Start() { return _file; }
  HttpReplyLog& Answers() { return _answers; }
  int64_t Frames() const { return _log.Frames(); }
  std::string Finish(uint64_t stateHash, int64_t score);

 private:
  void Sampled(const RawInput& input);

  InputSystem& _input;
  const RecordingClock& _clock;
  ReplayFile _file;
  InputLogWriter _log;
  HttpReplyLog _answers;
  Event<const RawInput&>::Token _token;
};

}  // namespace eng::replay
