// The base records of a move's time-line. Times are seconds of move time (0 when the move
// starts, advanced by the physics step times the move's speed factor).
#pragma once

#include "engine/assets/Fields.h"

namespace Bravik::FightSystem {

// Fires once its cast time is reached.
struct FrameData {
  float _castTime = 0;  // seconds
  bool Reached(float time) const { return time >= _castTime; }
  ENG_FIELDS(_castTime)
};

// A window; both ends are inside it.
struct FrameRange {
  float _start = 0;  // seconds
  float _end = 0;    // seconds
  bool IsInRange(float time) const { return _start <= time && time <= _end; }
  ENG_FIELDS(_start, _end)
};

struct FrameRangeBool : FrameRange {
  bool _enabled = false;
  ENG_FIELDS_BASE(FrameRange, _enabled)
};

struct FrameDataFloat : FrameData {
  float _value = 0;
  ENG_FIELDS_BASE(FrameData, _value)
};

}  // namespace Bravik::FightSystem
