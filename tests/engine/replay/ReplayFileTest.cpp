/*
 * Checks that a replay survives encoding and decoding unchanged, and that the decoder refuses bad
 * input with a usable reason. The tests start from SampleReplay and damage it at one of three
 * depths: in the encoded bytes, in the unpacked body that Pack wraps again with a matching
 * checksum, or in the fields before encoding. The depth decides which of the decoder's checks has
 * to catch the fault. A table pins the reason for each known kind of damage, and a seeded fuzz
 * loop covers combinations nobody listed.
 */
#include "ReplayTestSupport.h"

#include "engine/replay/ReplayFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>

namespace eng::replay {
namespace {

using test::Pack;
using test::SampleReplay;
using test::Unpack;

TEST(ReplayFileTest, AFileReadsBackAsItWasWritten) {
  const ReplayFile written = SampleReplay();
  const std::string bytes = EncodeReplay(written);
  ReplayFile read;
  std::string reason;
  ASSERT_TRUE(DecodeReplay(bytes, ReplayLimits{}, read, reason)) << reason;
  EXPECT_EQ(read.contentHash, written.contentHash);
  EXPECT_EQ(read.seed, written.seed);
  EXPECT_EQ(read.scene, written.scene);
  EXPECT_EQ(read.hero, written.hero);
  EXPECT_EQ(read.screenWidth, written.screenWidth);
  EXPECT_EQ(read.screenHeight, written.screenHeight);
  EXPECT_EQ(read.offline, written.offline);
  EXPECT_EQ(read.player, written.player);
  EXPECT_EQ(read.tournament, written.tournament);
  EXPECT_EQ(read.stepPhase, written.stepPhase);
  EXPECT_EQ(read.dataFiles, written.dataFiles);
  EXPECT_EQ(read.frames, written.frames);
  EXPECT_EQ(read.inputLog, written.inputLog);
  // The loop below uses the size of the decoded list to index the written one, so unequal sizes
  // have to end the test here.
  ASSERT_EQ(read.answers.size(), written.answers.size());
  for (size_t i = 0; i < read.answers.size(); ++i) {
    EXPECT_EQ(read.answers[i].frame, written.answers[i].frame);
    EXPECT_EQ(read.answers[i].sent, written.answers[i].sent);
    EXPECT_EQ(read.answers[i].status, written.answers[i].status);
    EXPECT_EQ(read.answers[i].body, written.answers[i].body);
    EXPECT_EQ(read.answers[i].headers, written.answers[i].headers);
  }
  EXPECT_EQ(read.stateHash, written.stateHash);
  EXPECT_EQ(read.score, written.score);
  // Two minutes of steering compress to little: the log repeats itself.
  EXPECT_LT(bytes.size(), written.inputLog.size() / 4);
}

TEST(ReplayFileTest, DamagedOversizedAndHandEditedFilesAreRefusedWithTheReason) {
  const std::string good = EncodeReplay(SampleReplay());
  const std::string body = Unpack(good);
  // Changes fields before encoding, so the file around them is well formed and the refusal has to
  // come from the check on the field itself.
  auto edited = [](std::function<void(ReplayFile&)> edit) {
    ReplayFile r = SampleReplay();
    edit(r);
    return EncodeReplay(r);
  };
  // Inverts one bit of the finished file and leaves the stored checksum as it was, so data and
  // checksum no longer agree.
  auto flip = [&](size_t at) {
    std::string f = good;
    f[at] = static_cast<char>(f[at] ^ 0x10);
    return f;
  };
  // Each of these lowers one limit and keeps the defaults for the rest, so the undamaged file can
  // fail for that limit alone.
  ReplayLimits small;
  small.maxFileBytes = 100;
  ReplayLimits shortRuns;
  shortRuns.maxFrames = 60;
  ReplayLimits smallBody;
  smallBody.maxBodyBytes = 100;
  struct Case {
    const char* what;
    std::string file;
    ReplayLimits limits;
    const char* reason;
  };
  // Offsets follow the header that Pack writes: the checksum takes bytes 14 to 17, so flip(15)
  // hits it, while size - 20 falls in the compressed data. The sample has frames 0 to 119, so
  // claiming one more makes the reader miss frame 120. Its answers sit at frames 5 and 9; moving
  // the first to 50 puts answer 1 before its predecessor, which is why the reason names answer 1.
  // NaN has its own case because it compares false with both ends of a range.
  const Case cases[] = {
      {"empty", "", {}, "not a replay file"},
      {"another file", "PK\x03\x04 a zip archive, not a replay", {}, "not a replay file"},
      {"truncated", good.substr(0, good.size() - 9), {}, "truncated"},
      {"header only", good.substr(0, test::kHeaderBytes), {}, "truncated"},
      {"padded", good + "extra", {}, "padded"},
      {"a flipped bit in the data", flip(good.size() - 20), {}, "damaged"},
      {"a flipped bit in the checksum", flip(15), {}, "checksum"},
      {"another format", Pack(body, 3), {}, "format version 3; this build reads version 2"},
      {"over the size limit", good, small, "over the limit of 100"},
      {"body over its limit", good, smallBody, "body would be"},
      {"over the frame limit", good, shortRuns, "120 frames, over the limit of 60"},
      {"bytes after the body", Pack(body + "x"), {}, "bytes follow"},
      {"body cut short", Pack(body.substr(0, body.size() - 3)), {}, "cut short"},
      {"no screen", edited([](ReplayFile& r) { r.screenWidth = 0; }), {}, "screen size"},
      {"a phase past a fixed step", edited([](ReplayFile& r) { r.stepPhase = 2; }), {}, "fixed-step phase"},
      {"a phase that is no number", edited([](ReplayFile& r) { r.stepPhase = std::nan(""); }), {}, "fixed-step phase"},
      {"no scene", edited([](ReplayFile& r) { r.scene.clear(); }), {}, "start scene"},
      {"a data file outside the folder", edited([](ReplayFile& r) { r.dataFiles[0].first = "../../.bashrc"; }), {},
       "plain file name"},
      {"a hidden data file", edited([](ReplayFile& r) { r.dataFiles[0].first = ".profile"; }), {}, "plain file name"},
      {"more frames than the log", edited([](ReplayFile& r) { r.frames += 1; }), {}, "frame 120 of the input log"},
      {"fewer frames than the log", edited([](ReplayFile& r) { r.frames -= 1; }), {}, "more frames than the file says"},
      {"an answer after the end", edited([](ReplayFile& r) { r.answers[1].frame = 500; }), {}, "network answer 1"},
      {"answers out of order", edited([](ReplayFile& r) { r.answers[0].frame = 50; }), {}, "network answer 1"},
      {"an input no device gives", edited([](ReplayFile& r) { r.inputLog[0] = '\x7f'; }), {}, "input log"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ReplayFile out;
    std::string reason;
    EXPECT_FALSE(DecodeReplay(c.file, c.limits, out, reason));
    // Looks for a fragment, so the wording around it may change, but a refusal for some other
    // reason still fails the case.
    EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
  }
}

// Random damage to the file and, past the checksum, to its body: the reader answers every time,
// never reading out of bounds (the sanitizers watch) and never without a reason when it refuses.
TEST(ReplayFileTest, FuzzedFilesNeverCrashTheReader) {
  const std::string good = EncodeReplay(SampleReplay());
  const std::string body = Unpack(good);
  // A fixed seed repeats the same damage on each execution, so the run number in a failure message
  // is enough to find the input again.
  std::mt19937 random(19);
  // The size must not be zero, since size - 1 would wrap around; the loop in mutate checks for an
  // empty string before each step.
  auto index = [&](size_t size) { return std::uniform_int_distribution<size_t>(0, size - 1)(random); };
  auto mutate = [&](std::string bytes) {
    // One kind of damage is picked per call and applied one to four times: flip a bit, overwrite a
    // byte, cut the end off, or insert a run of one to eight equal bytes.
    const int kind = static_cast<int>(random() % 4);
    const int count = 1 + static_cast<int>(random() % 4);
    for (int i = 0; i < count && !bytes.empty(); ++i) {
      if (kind == 0) bytes[index(bytes.size())] ^= static_cast<char>(1 << (random() % 8));
      if (kind == 1) bytes[index(bytes.size())] = static_cast<char>(random());
      // The new length is below the old one, so this removes at least one byte and may leave none,
      // which ends the loop.
      if (kind == 2) bytes.resize(index(bytes.size()));
      if (kind == 3) bytes.insert(index(bytes.size()), 1 + random() % 8, static_cast<char>(random()));
    }
    return bytes;
  };
  int refused = 0;
  for (int runs = 0; runs < 20000; ++runs) {
    // Odd runs damage the whole file, which the header and checksum checks mostly stop. Even runs
    // damage the body and pack it with a fresh checksum, so the damage reaches the code that
    // parses the body.
    const std::string file = runs % 2 ? mutate(good) : Pack(mutate(body));
    ReplayFile out;
    std::string reason;
    // Being accepted is no failure: a byte may be overwritten with its own value, or a changed
    // body may still be a valid replay.
    if (DecodeReplay(file, ReplayLimits{}, out, reason)) continue;
    ASSERT_FALSE(reason.empty()) << "run " << runs;
    ++refused;
  }
  // Guards against a loop that proves nothing because the reader accepted every input.
  EXPECT_GT(refused, 0);
}

}  // namespace
}  // namespace eng::replay
