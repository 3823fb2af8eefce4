// Records a run as it is played: subscribed to the input system, it appends every frame's time
// (the engine's unscaled frame time, which a SimulatedClock fed that step gives back exactly)
// and merged input to the input log, and keeps the network's answers (Answers(), the HTTP
// client's tap); Finish() adds the end's state hash and score and gives the file's bytes. The
// caller fills the start (seed, content hash, data files...), and may complete it (the scene, the
// hero) through Start() before the first frame. Stop() ends the log early: frames after it are
// not the run's.
//
//   ReplayRecorder recorder(input, start);  http.SetTap(&recorder.Answers());
//   ... frames ...
//   std::string bytes = recorder.Finish(EndHash(start.tournament, recorder.Frames()), score);
#pragma once

#include "engine/input/InputSystem.h"
#include "engine/replay/HttpReplyLog.h"
#include "engine/replay/InputLog.h"
#include "engine/replay/ReplayFile.h"

namespace eng::replay {

class ReplayRecorder {
 public:
  ReplayRecorder(InputSystem& input, ReplayFile start);
  ~ReplayRecorder();
  ReplayRecorder(const ReplayRecorder&) = delete;
  ReplayRecorder& operator=(const ReplayRecorder&) = delete;

  ReplayFile& Start() { return _file; }
  HttpReplyLog& Answers() { return _answers; }
  int64_t Frames() const { return _log.Frames(); }
  void Stop();
  std::string Finish(uint64_t stateHash, int64_t score);

 private:
  void Sampled(const RawInput& input);

  InputSystem& _input;
  ReplayFile _file;
  InputLogWriter _log;
  HttpReplyLog _answers;
  Event<const RawInput&>::Token _token;
  bool _recording = true;
};

// The hash a replay ends in. A run from the game's start: the whole world's (StateHash, as
// --state-hash prints it). A tournament run: the active scene's objects (by StateHash's rule), the
// game random stream and the frames played; objects kept across scene loads stay out, since a run
// started from the menus carries menus that a replay started in its own scene never builds.
uint64_t EndHash(bool tournament, int64_t frames);

}  // namespace eng::replay
