/*
 * Stores input frame by frame as differences: a mask of the parts that changed, then the new value
 * of each. InputLogWriter compares a frame with the one before and WriteParts writes it;
 * InputLogReader reads the mask and ReadParts lays the parts over its copy of the frame before.
 * Both sides must therefore start from the same idle input and go through every frame in order.
 * WriteParts and ReadParts must agree on the order and type of each field.
 */
#include "engine/replay/InputLog.h"

#include "engine/replay/Bytes.h"

#include <cmath>

namespace eng::replay {
namespace {

// The parts of a frame's record, in the order they follow the mask.
enum Part : uint32_t {
  // These bits are stored in the log, so changing one changes how existing logs are read.
  kStep = 1 << 0,
  kKeys = 1 << 1,
  kMouse = 1 << 2,
  kMouseButtons = 1 << 3,
  kScroll = 1 << 4,
  kFingers = 1 << 5,
  kCanceled = 1 << 6,
  kGamepadConnected = 1 << 7,
  kGamepadAxes = 1 << 8,
  kGamepadButtons = 1 << 9,
  kText = 1 << 10,
  kAxes = 1 << 11,
  kButtons = 1 << 12,
  // All 13 bits set, 8191. A new part needs the next bit and a larger shift here.
  kAllParts = (1 << 13) - 1,
};

// What a device or the touch rig can report; anything beyond is a crafted file.
constexpr size_t kMaxFingers = 10;
constexpr size_t kMaxNames = 16;
constexpr size_t kMaxNameBytes = 32;
constexpr size_t kMaxTextBytes = 256;
constexpr float kMaxMagnitude = 1e6f;
// Seconds a single frame may last.
constexpr double kMaxStep = 60;

// Compares in list order, so the same fingers in another order count as a change.
bool SameFingers(const std::vector<RawInput::Finger>& a, const std::vector<RawInput::Finger>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].fingerId != b[i].fingerId || a[i].position != b[i].position) return false;
  return true;
}

// isfinite turns away NaN and infinity, which could otherwise spread through the game's
// arithmetic.
bool SaneFloat(float v) { return std::isfinite(v) && std::fabs(v) <= kMaxMagnitude; }

// Writes the parts in `mask`.
void WriteParts(ByteWriter& w, uint32_t mask, double step, const RawInput& in) {
  // A frame without changes is the single byte 0. Masks of 128 and above, from kGamepadConnected
  // on, take two bytes.
  w.Varint(mask);
  if (mask & kStep) w.F64(step);
  if (mask & kKeys) {
    // Writes a count and the numbers of the held keys, the whole set rather than the keys that
    // changed. Two held keys are a 2 and two numbers.
    w.Varint(in.keys.count());
    for (size_t k = 0; k < kKeyCount; ++k)
      if (in.keys.test(k)) w.Varint(k);
  }
  if (mask & kMouse) {
    w.U8(in.mousePresent ? 1 : 0);
    w.F32(in.mousePosition.x);
    w.F32(in.mousePosition.y);
  }
  if (mask & kMouseButtons) w.U8(in.mouseButtons);
  if (mask & kScroll) {
    w.F32(in.scrollDelta.x);
    w.F32(in.scrollDelta.y);
  }
  if (mask & kFingers) {
    w.Varint(in.fingers.size());
    for (const RawInput::Finger& f : in.fingers) {
      // Finger ids may be negative, hence the signed form.
      w.Signed(f.fingerId);
      w.F32(f.position.x);
      w.F32(f.position.y);
    }
  }
  if (mask & kCanceled) {
    w.Varint(in.canceledFingers.size());
    for (int id : in.canceledFingers) w.Signed(id);
  }
  if (mask & kGamepadConnected) w.U8(in.gamepadConnected ? 1 : 0);
  if (mask & kGamepadAxes)
    for (float a : in.gamepadAxes) w.F32(a);
  if (mask & kGamepadButtons) w.Varint(in.gamepadButtons.to_ulong());
  if (mask & kText) w.Bytes(in.text);
  if (mask & kAxes) {
    w.Varint(in.axes.size());
    for (const auto& [name, value] : in.axes) {
      w.Bytes(name);
      w.F32(value);
    }
  }
  if (mask & kButtons) {
    w.Varint(in.buttons.size());
    for (const std::string& name : in.buttons) w.Bytes(name);
  }
}

// Reads the parts in `mask` over `in` (which holds the frame before); "" or why it failed.
std::string ReadParts(ByteReader& r, uint32_t mask, double& step, RawInput& in) {
  if (mask & kStep) {
    step = r.F64();
    // Written as a negated range so that NaN, for which every comparison is false, is refused too.
    if (!(step >= 0 && step <= kMaxStep)) return "a frame time out of range";
  }
  if (mask & kKeys) {
    const uint64_t n = r.Varint();
    if (n > kKeyCount) return "more keys than the keyboard has";
    // The record holds the full set, so keys of the frame before must go first.
    in.keys.reset();
    for (uint64_t i = 0; i < n; ++i) {
      const uint64_t k = r.Varint();
      if (k == 0 || k >= kKeyCount || in.keys.test(k)) return "an unknown or repeated key";
      in.keys.set(k);
    }
  }
  if (mask & kMouse) {
    const uint8_t present = r.U8();
    // Braces evaluate from left to right, so x is read before y. Arguments in a plain call would
    // have no such order.
    in.mousePosition = {r.F32(), r.F32()};
    if (present > 1 || !SaneFloat(in.mousePosition.x) || !SaneFloat(in.mousePosition.y)) return "a bad mouse position";
    in.mousePresent = present == 1;
  }
  if (mask & kMouseButtons) {
    in.mouseButtons = r.U8();
    // Any bit left after shifting out the known buttons belongs to none of them.
    if (in.mouseButtons >> kMouseButtonCount) return "an unknown mouse button";
  }
  if (mask & kScroll) {
    in.scrollDelta = {r.F32(), r.F32()};
    if (!SaneFloat(in.scrollDelta.x) || !SaneFloat(in.scrollDelta.y)) return "a bad scroll amount";
  }
  if (mask & kFingers) {
    const uint64_t n = r.Varint();
    if (n > kMaxFingers) return "too many fingers";
    // Resized only after the limit check, so a damaged count cannot ask for a huge allocation.
    in.fingers.resize(n);
    for (RawInput::Finger& f : in.fingers) {
      const int64_t id = r.Signed();
      f.position = {r.F32(), r.F32()};
      // The range is checked on the 64-bit value, before the cast to int could change it.
      if (id < INT32_MIN || id > INT32_MAX || !SaneFloat(f.position.x) || !SaneFloat(f.position.y)) return "a bad touch";
      f.fingerId = static_cast<int>(id);
    }
  }
  if (mask & kCanceled) {
    const uint64_t n = r.Varint();
    if (n > kMaxFingers) return "too many canceled fingers";
    in.canceledFingers.resize(n);
    for (int& id : in.canceledFingers) {
      const int64_t v = r.Signed();
      if (v < INT32_MIN || v > INT32_MAX) return "a bad finger id";
      id = static_cast<int>(v);
    }
  }
  if (mask & kGamepadConnected) {
    const uint8_t connected = r.U8();
    if (connected > 1) return "a bad gamepad flag";
    in.gamepadConnected = connected == 1;
  }
  if (mask & kGamepadAxes)
    for (float& a : in.gamepadAxes) {
      a = r.F32();
      if (!(a >= -1 && a <= 1)) return "a gamepad axis out of range";
    }
  if (mask & kGamepadButtons) {
    const uint64_t bits = r.Varint();
    if (bits >> kGamepadButtonCount) return "an unknown gamepad button";
    in.gamepadButtons = decltype(in.gamepadButtons)(bits);
  }
  // A text over the limit marks the reader as failed, which the last line of this function
  // reports.
  if (mask & kText) in.text = r.Bytes(kMaxTextBytes);
  if (mask & kAxes) {
    const uint64_t n = r.Varint();
    if (n > kMaxNames) return "too many virtual axes";
    in.axes.clear();
    // Stops at the first failed read instead of going on with zeros.
    for (uint64_t i = 0; i < n && !r.Failed(); ++i) {
      std::string name = r.Bytes(kMaxNameBytes);
      const float v = r.F32();
      // emplace reports false for a name already present, so duplicates are refused rather than
      // merged.
      if (name.empty() || !SaneFloat(v) || !in.axes.emplace(std::move(name), v).second) return "a bad virtual axis";
    }
  }
  if (mask & kButtons) {
    const uint64_t n = r.Varint();
    if (n > kMaxNames) return "too many virtual buttons";
    in.buttons.clear();
    for (uint64_t i = 0; i < n && !r.Failed(); ++i) {
      std::string name = r.Bytes(kMaxNameBytes);
      if (name.empty() || !in.buttons.insert(std::move(name)).second) return "a bad virtual button";
    }
  }
  // One check covers the reads above: after a failure they return zeros, many of which pass the
  // range checks.
  return r.Failed() ? "a frame cut short" : "";
}

}  // namespace

void InputLogWriter::Append(double step, const RawInput& in) {
  // A reference, so all comparisons must come before _before is overwritten below.
  const RawInput& b = _before;
  uint32_t mask = 0;
  // The first frame has no earlier step to repeat, so it writes its own even if it equals the
  // initial _step.
  if (_frames == 0 || step != _step) mask |= kStep;
  if (in.keys != b.keys) mask |= kKeys;
  if (in.mousePresent != b.mousePresent || in.mousePosition != b.mousePosition) mask |= kMouse;
  if (in.mouseButtons != b.mouseButtons) mask |= kMouseButtons;
  if (in.scrollDelta != b.scrollDelta) mask |= kScroll;
  if (!SameFingers(in.fingers, b.fingers)) mask |= kFingers;
  if (in.canceledFingers != b.canceledFingers) mask |= kCanceled;
  if (in.gamepadConnected != b.gamepadConnected) mask |= kGamepadConnected;
  if (in.gamepadAxes != b.gamepadAxes) mask |= kGamepadAxes;
  if (in.gamepadButtons != b.gamepadButtons) mask |= kGamepadButtons;
  // A return to empty is a change as well: "a" in one frame and nothing in the next writes the
  // text twice, the second time with length 0.
  if (in.text != b.text) mask |= kText;
  if (in.axes != b.axes) mask |= kAxes;
  if (in.buttons != b.buttons) mask |= kButtons;
  ByteWriter w;
  WriteParts(w, mask, step, in);
  _bytes += w.Out();
  _step = step;
  // The reader ends each frame with this same state, which the next difference is taken from.
  _before = in;
  ++_frames;
}

// Reading past the last record is an error too, as the mask cannot be read, so the caller has to
// know when to stop.
bool InputLogReader::Next(double& step, RawInput& input, std::string& error) {
  ByteReader r(_bytes.substr(_at));
  const uint64_t mask = r.Varint();
  // The known bits are contiguous from 0, so any mask above kAllParts, such as 8192, has an
  // unknown one.
  if (r.Failed() || mask > kAllParts) {
    error = "an input record of unknown parts";
    return false;
  }
  // The first frame starts from idle input, as the game does.
  error = ReadParts(r, static_cast<uint32_t>(mask), _step, _before);
  // The caller's step and input are untouched here, but _step and _before may be half updated and
  // _at has not moved, so reading cannot resume after an error.
  if (!error.empty()) return false;
  // Offset() counts from the start of this record, since the reader was given only the rest of the
  // log.
  _at += r.Offset();
  step = _step;
  input = _before;
  return true;
}

}  // namespace eng::replay
