/*
 * Collects a run frame by frame through its subscription to the input system and, in Finish(),
 * joins the logs, end hash and score into one encoded file.
 */
#include "engine/replay/ReplayRecorder.h"

#include "engine/assets/Binder.h"
#include "engine/assets/ContentScenes.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"

namespace eng::replay {

ReplayRecorder::ReplayRecorder(InputSystem& input, ReplayFile start) : _input(input), _file(std::move(start)) {
  _token = _input.OnSampled.Subscribe([this](const RawInput& raw) { Sampled(raw); });
}

ReplayRecorder::~ReplayRecorder() { Stop(); }

void ReplayRecorder::Stop() {
  // Finish() and the destructor both come here; the flag lets the second call do nothing.
  if (!_recording) return;
  _recording = false;
  _input.OnSampled.Unsubscribe(_token);
}

void ReplayRecorder::Sampled(const RawInput& input) { _log.Append(Time::UnscaledDeltaTime(), input); }

std::string ReplayRecorder::Finish(uint64_t stateHash, int64_t score) {
  Stop();
  _file.frames = _log.Frames();
  _file.inputLog = _log.Bytes();
  _file.answers = _answers.Answers();
  _file.stateHash = stateHash;
  _file.score = score;
  return EncodeReplay(_file);
}

uint64_t EndHash(bool tournament, int64_t frames) {
  if (!tournament) return StateHash();
  // The order of these values is part of the hash, so recording and replay must share it.
  Hasher h;
  HashScene(Engine::Instance().ActiveScene(), h);
  h.Value(Random::Game().StateHash());
  h.Value(frames);
  return h.Result();
}

}  // namespace eng::replay
