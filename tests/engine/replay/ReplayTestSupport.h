// Shared by the replay tests: a small replay with every kind of content, and the file's body
// unpacked and packed again (with a correct checksum) so that tests can reach the body's reader.
#pragma once

#include "engine/input/InputState.h"
#include "engine/replay/InputLog.h"
#include "engine/replay/ReplayFile.h"

#include <zlib.h>

#include <string>

namespace eng::replay::test {

// The values are chosen so that single edits in the tests break single rules: the frame count
// comes from the log writer and matches the log, and the answers are in frame order and lie before
// the end.
inline ReplayFile SampleReplay() {
  ReplayFile r;
  r.contentHash = 0x0123456789abcdefull;
  r.seed = 42;
  r.scene = "game";
  r.hero = "1";
  r.screenWidth = 540;
  r.screenHeight = 960;
  r.player = "A1B2C3D4E5F60718";
  r.tournament = true;
  r.stepPhase = 1.0 / 300;
  // The explicit length keeps the zero byte; built from the bare literal, the string would end
  // after "KV".
  r.dataFiles = {{"preferences.kv", std::string("KV\0\1", 4)}, {"banana.dat", "save"}};
  InputLogWriter log;
  RawInput input;
  for (int frame = 0; frame < 120; ++frame) {
    input.axes["Horizontal"] = frame < 60 ? 1.f : -0.5f;
    // The button is down in frames 0, 30, 60 and 90 and released in the frame after each.
    if (frame % 30 == 0) input.buttons.insert("Fire1");
    else input.buttons.clear();
    input.mousePresent = true;
    input.mousePosition = {270.f, 480.f + static_cast<float>(frame % 7)};
    log.Append(1.0 / 60.0, input);
  }
  r.frames = log.Frames();
  r.inputLog = log.Bytes();
  r.answers = {{5, 0, 200, false, R"({"code":200})", "", {{"Content-Type", "application/json"}}}, {9, -1, 0, false, "", "", {}}};
  r.stateHash = 0xfeedfacecafebeefull;
  r.score = 1234;
  return r;
}

// Four bytes of magic, two of version, then four each for packed size, body size and checksum: 4 +
// 2 + 4 + 4 + 4 = 18.
constexpr size_t kHeaderBytes = 18;

// Expects a complete, undamaged file, because it takes the body size straight from bytes 10 to 13.
inline std::string Unpack(const std::string& file) {
  // Little-endian. The top byte is widened to unsigned before the shift, since a value of 0x80 or
  // more would otherwise reach the sign bit of an int.
  const uint32_t size = static_cast<uint8_t>(file[10]) | static_cast<uint8_t>(file[11]) << 8 |
                        static_cast<uint8_t>(file[12]) << 16 | static_cast<uint32_t>(static_cast<uint8_t>(file[13])) << 24;
  std::string body(size, '\0');
  uLongf out = size;
  uncompress(reinterpret_cast<Bytef*>(body.data()), &out, reinterpret_cast<const Bytef*>(file.data() + kHeaderBytes),
             static_cast<uLong>(file.size() - kHeaderBytes));
  return body;
}

// A well-formed file around `body`, whatever the body holds.
inline std::string Pack(const std::string& body, uint16_t version = ReplayFile::kFormatVersion) {
  // compressBound gives the worst case to allocate; compress then sets packedSize to the length
  // really used, and the resize drops the rest.
  uLongf packedSize = compressBound(static_cast<uLong>(body.size()));
  std::string packed(packedSize, '\0');
  compress(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(body.data()),
           static_cast<uLong>(body.size()));
  packed.resize(packedSize);
  // Taken over the unpacked body, not over the compressed bytes.
  const uint32_t crc = static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size())));
  std::string file = "KFRP";
  auto u32 = [&](uint32_t v) {
    // Lowest byte first: 0x01020304 is stored as 04 03 02 01.
    for (int i = 0; i < 4; ++i) file.push_back(static_cast<char>(v >> (8 * i)));
  };
  file.push_back(static_cast<char>(version & 0xff));
  file.push_back(static_cast<char>(version >> 8));
  u32(static_cast<uint32_t>(packed.size()));
  u32(static_cast<uint32_t>(body.size()));
  u32(crc);
  return file + packed;
}

}  // namespace eng::replay::test
