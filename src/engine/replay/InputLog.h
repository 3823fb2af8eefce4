// The input log of a replay: for every frame, the frame time and the merged input of all sources
// (keys, mouse, touches, gamepad, typed text, the virtual axes and buttons of the touch input
// rig), as the input system sampled it. Each frame stores only what changed since the frame
// before: a bit mask of the changed parts, then those parts. An idle frame is one byte.
//
//   InputLogWriter w;  w.Append(step, input);  ...  std::string bytes = w.Bytes();
//   InputLogReader r(bytes);  while (!r.AtEnd()) if (!r.Next(step, input, error)) ...;
//
// The reader checks every value against what a device can produce (finite numbers, known keys,
// a few fingers, short names) so that a crafted log cannot feed the game what no player could.
#pragma once

#include "engine/input/InputState.h"

#include <string>
#include <string_view>

namespace eng::replay {

class InputLogWriter {
 public:
  // `step`: the seconds the clock advanced by for this frame.
  void Append(double step, const RawInput& input);
  const std::string& Bytes() const { return _bytes; }
  int64_t Frames() const { return _frames; }

 private:
  std::string _bytes;
  int64_t _frames = 0;
  double _step = 0;
  RawInput _before;
};

class InputLogReader {
 public:
  explicit InputLogReader(std::string_view bytes) : _bytes(bytes) {}
  // The next frame into `step` and `input`; false with the reason when the record is malformed.
  bool Next(double& step, RawInput& input, std::string& error);
  bool AtEnd() const { return _at == _bytes.size(); }

 private:
  std::string_view _bytes;
  size_t _at = 0;
  double _step = 0;
  RawInput _before;
};

}  // namespace eng::replay
