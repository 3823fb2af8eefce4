/*
 * Checks that a log of per-frame input gives back exactly what was put in, and refuses bytes that
 * break its rules. InputLogWriter appends a time step and a RawInput for each frame;
 * InputLogReader returns them in the same order through Next. A frame starts with a number whose
 * bits say which parts follow, and unchanged parts keep their value from the frame before, so
 * frames have to be read in sequence from the start.
 */
#include "engine/replay/Bytes.h"
#include "engine/replay/InputLog.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace eng::replay {
namespace {

void ExpectSame(const RawInput& a, const RawInput& b) {
  EXPECT_EQ(a.keys, b.keys);
  EXPECT_EQ(a.mousePresent, b.mousePresent);
  EXPECT_EQ(a.mousePosition, b.mousePosition);
  EXPECT_EQ(a.mouseButtons, b.mouseButtons);
  EXPECT_EQ(a.scrollDelta, b.scrollDelta);
  // An assertion, so that the loop cannot index past the end of b. It leaves this helper only; the
  // caller goes on to the next frame.
  ASSERT_EQ(a.fingers.size(), b.fingers.size());
  for (size_t i = 0; i < a.fingers.size(); ++i) {
    EXPECT_EQ(a.fingers[i].fingerId, b.fingers[i].fingerId);
    EXPECT_EQ(a.fingers[i].position, b.fingers[i].position);
  }
  EXPECT_EQ(a.canceledFingers, b.canceledFingers);
  EXPECT_EQ(a.gamepadConnected, b.gamepadConnected);
  EXPECT_EQ(a.gamepadAxes, b.gamepadAxes);
  EXPECT_EQ(a.gamepadButtons, b.gamepadButtons);
  EXPECT_EQ(a.text, b.text);
  EXPECT_EQ(a.axes, b.axes);
  EXPECT_EQ(a.buttons, b.buttons);
}

TEST(InputLogTest, EveryPartOfEveryFrameComesBackAsItWasSampled) {
  // Each row changes the input of the row before (frames are cumulative, as a player's are).
  struct Row {
    const char* what;
    double step;
    std::function<void(RawInput&)> change;
  };
  // Typing the same text again changes nothing in the input, yet the reader has to return the text
  // for that frame too.
  const Row rows[] = {
      {"idle first frame", 1.0 / 60, [](RawInput&) {}},
      {"keys down", 1.0 / 60, [](RawInput& in) { in.keys.set(static_cast<size_t>(Key::W)).set(static_cast<size_t>(Key::J)); }},
      {"a key up, mouse in", 1.0 / 60,
       [](RawInput& in) {
         in.keys.reset(static_cast<size_t>(Key::J));
         in.mousePresent = true;
         in.mousePosition = {12.5f, 900.25f};
       }},
      {"click and scroll", 0.0171, [](RawInput& in) {
         in.mouseButtons = 0b101;
         in.scrollDelta = {0, -3};
       }},
      {"two fingers", 0.0171, [](RawInput& in) { in.fingers = {{0, {10, 20}}, {-7, {300, 400}}}; }},
      {"one canceled", 1.0 / 30, [](RawInput& in) {
         in.fingers.pop_back();
         // The finger removed above has id -7; it leaves the active list and is reported as
         // canceled in the same frame.
         in.canceledFingers = {-7};
       }},
      {"gamepad", 1.0 / 30, [](RawInput& in) {
         in.canceledFingers.clear();
         in.gamepadConnected = true;
         in.gamepadAxes = {0.5f, -1.f, 0, 0, 1.f, 0};
         in.gamepadButtons.set(static_cast<size_t>(GamepadButton::A));
       }},
      {"typed text", 1.0 / 30, [](RawInput& in) { in.text = "Zoë"; }},
      {"the same text typed again", 1.0 / 30, [](RawInput&) {}},
      {"rig axes and buttons", 1.0 / 60, [](RawInput& in) {
         in.text.clear();
         in.axes = {{"Horizontal", 0.75f}, {"Vertical", -0.25f}};
         in.buttons = {"Fire1", "Fire6"};
       }},
      {"back to idle", 1.0 / 60, [](RawInput& in) { in = RawInput{}; }},
  };
  InputLogWriter writer;
  std::vector<RawInput> written;
  RawInput input;
  for (const Row& row : rows) {
    row.change(input);
    writer.Append(row.step, input);
    written.push_back(input);
  }
  InputLogReader reader(writer.Bytes());
  for (size_t i = 0; i < std::size(rows); ++i) {
    SCOPED_TRACE(rows[i].what);
    double step = -1;
    // A new object each time, so the reader has to rebuild the whole input from its own record of
    // earlier frames and cannot lean on what the caller passes in.
    RawInput read;
    std::string error;
    ASSERT_TRUE(reader.Next(step, read, error)) << error;
    EXPECT_EQ(step, rows[i].step);
    ExpectSame(read, written[i]);
  }
  EXPECT_TRUE(reader.AtEnd());
}

TEST(InputLogTest, AFrameLikeTheOneBeforeCostsOneByte) {
  InputLogWriter writer;
  RawInput input;
  input.axes["Horizontal"] = 1;
  writer.Append(1.0 / 60, input);
  // The first frame pays for its step and the held axis. The 100 after it change neither, so each
  // adds one byte although the axis is still pushed.
  const size_t first = writer.Bytes().size();
  for (int i = 0; i < 100; ++i) writer.Append(1.0 / 60, input);
  EXPECT_EQ(writer.Bytes().size(), first + 100);
  EXPECT_EQ(writer.Frames(), 101);
}

TEST(InputLogTest, InputNoDeviceCanGiveIsRefusedWithTheReason) {
  struct Case {
    const char* what;
    std::function<void(ByteWriter&)> write;
    const char* reason;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Each row writes the part bits, then that part's data: 2 is keys, as a count and key numbers; 4
  // is the mouse, as a present flag, x and y. Eleven fingers are refused on the count alone, with
  // no finger data behind it, so the limit must be checked before a finger is read.
  const Case cases[] = {
      {"unknown part", [](ByteWriter& w) { w.Varint(1u << 13); }, "unknown parts"},
      {"negative step", [](ByteWriter& w) { w.Varint(1); w.F64(-0.01); }, "frame time"},
      {"endless step", [](ByteWriter& w) { w.Varint(1); w.F64(std::numeric_limits<double>::infinity()); }, "frame time"},
      {"key None", [](ByteWriter& w) { w.Varint(2); w.Varint(1); w.Varint(0); }, "key"},
      {"key past the last", [](ByteWriter& w) { w.Varint(2); w.Varint(1); w.Varint(kKeyCount); }, "key"},
      {"key twice", [](ByteWriter& w) { w.Varint(2); w.Varint(2); w.Varint(3); w.Varint(3); }, "repeated key"},
      {"mouse at NaN", [nan](ByteWriter& w) { w.Varint(4); w.U8(1); w.F32(nan); w.F32(0); }, "mouse position"},
      {"mouse button 4", [](ByteWriter& w) { w.Varint(8); w.U8(1 << 4); }, "mouse button"},
      {"eleven fingers", [](ByteWriter& w) { w.Varint(32); w.Varint(11); }, "too many fingers"},
      {"stick past full", [](ByteWriter& w) {
         w.Varint(256);
         // The first of the six axes is 2, past the full deflection of 1 that the round trip above
         // accepts.
         for (int i = 0; i < 6; ++i) w.F32(i == 0 ? 2.f : 0.f);
       }, "gamepad axis"},
      {"long axis name", [](ByteWriter& w) { w.Varint(2048); w.Varint(1); w.Bytes(std::string(33, 'x')); w.F32(1); }, "virtual axis"},
      {"empty button name", [](ByteWriter& w) { w.Varint(4096); w.Varint(1); w.Bytes(""); }, "virtual button"},
      {"cut in the middle", [](ByteWriter& w) { w.Varint(4); w.U8(1); w.F32(1); }, "cut short"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ByteWriter w;
    c.write(w);
    InputLogReader reader(w.Out());
    double step;
    RawInput input;
    std::string error;
    EXPECT_FALSE(reader.Next(step, input, error));
    // The reason is compared as well, since a frame refused for something else, such as running
    // out of bytes, would otherwise pass.
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace eng::replay
