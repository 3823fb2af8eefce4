/*
 * Packs a ReplayFile into compressed, checksummed bytes and unpacks them again. EncodeReplay()
 * serialises with Body(), compresses the result and puts the header in front. DecodeReplay() goes
 * the other way: it makes the cheap header checks before it inflates, and parses the body once its
 * checksum matches. The format carries no field tags, so Body() and ReadBody() must handle the
 * same fields in the same order, and a change to one needs the same change to the other. The
 * checking functions return a reason, with an empty string for success.
 */
#include "engine/replay/ReplayFile.h"

#include "engine/input/InputState.h"
#include "engine/replay/Bytes.h"
#include "engine/replay/InputLog.h"

#include <zlib.h>

#include <cctype>

namespace eng::replay {
namespace {

constexpr std::string_view kMagic = "KFRP";
constexpr size_t kHeaderBytes = 4 + 2 + 4 + 4 + 4;
constexpr size_t kMaxFieldBytes = 64;
constexpr size_t kMaxAnswers = 100000;
constexpr size_t kMaxAnswerBody = 1u << 20;
constexpr size_t kMaxHeaders = 64;
constexpr size_t kMaxHeaderBytes = 4096;

uint32_t Checksum(std::string_view bytes) {
  return static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

// A plain file name: letters, digits, '.', '-', '_', not starting with a dot.
bool PlainName(std::string_view name) {
  // With separators refused too, the name cannot leave its directory: "save.dat" passes,
  // "../save.dat" fails on its first character and "a/b" on the slash.
  if (name.empty() || name.size() > kMaxFieldBytes || name[0] == '.') return false;
  for (char c : name)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_')) return false;
  return true;
}

std::string Body(const ReplayFile& r) {
  ByteWriter w;
  w.U64(r.contentHash);
  w.U32(r.seed);
  w.Bytes(r.scene);
  w.Bytes(r.hero);
  w.Varint(r.screenWidth);
  w.Varint(r.screenHeight);
  w.U8(r.offline ? 1 : 0);
  w.Bytes(r.player);
  w.U8(r.tournament ? 1 : 0);
  w.F64(r.stepPhase);
  w.Varint(r.dataFiles.size());
  for (const auto& [name, bytes] : r.dataFiles) {
    w.Bytes(name);
    w.Bytes(bytes);
  }
  w.Varint(static_cast<uint64_t>(r.frames));
  w.Bytes(r.inputLog);
  w.Varint(r.answers.size());
  for (const RecordedAnswer& a : r.answers) {
    w.Varint(static_cast<uint64_t>(a.frame));
    w.Signed(a.sent);
    w.Signed(a.status);
    w.U8(a.timedOut ? 1 : 0);
    w.Bytes(a.body);
    w.Bytes(a.error);
    w.Varint(a.headers.size());
    for (const auto& [name, value] : a.headers) {
      w.Bytes(name);
      w.Bytes(value);
    }
  }
  w.U64(r.stateHash);
  w.Signed(r.score);
  return std::move(w.Out());
}

// The answers, in delivery order: frames never go back and lie within the run.
std::string ReadAnswers(ByteReader& in, ReplayFile& r) {
  // r.frames must be set by now, as it bounds the frame of each answer.
  const uint64_t count = in.Varint();
  if (count > kMaxAnswers) return "it holds too many network answers";
  r.answers.clear();
  int64_t lastFrame = 0;
  for (uint64_t i = 0; i < count && !in.Failed(); ++i) {
    RecordedAnswer a;
    const uint64_t frame = in.Varint();
    a.sent = in.Signed();
    const int64_t status = in.Signed();
    const uint8_t timedOut = in.U8();
    a.body = in.Bytes(kMaxAnswerBody);
    a.error = in.Bytes(kMaxHeaderBytes);
    const uint64_t headers = in.Varint();
    // Stop before the range checks, so that a truncated record is reported as cut short and not as
    // malformed.
    if (in.Failed()) break;
    // The unsigned comparison with r.frames comes first, which makes the cast after it lossless.
    // In a run of 100 frames, answers at 5, 5 and 100 pass, while 101, or a 4 after a 5, is
    // refused.
    if (frame > static_cast<uint64_t>(r.frames) || static_cast<int64_t>(frame) < lastFrame || a.sent < -1 ||
        a.sent > static_cast<int64_t>(kMaxAnswers) || status < 0 || status > 999 || timedOut > 1 || headers > kMaxHeaders)
      return "network answer " + std::to_string(i) + " is malformed";
    a.frame = lastFrame = static_cast<int64_t>(frame);
    a.status = static_cast<int32_t>(status);
    a.timedOut = timedOut == 1;
    for (uint64_t h = 0; h < headers && !in.Failed(); ++h) {
      std::string name = in.Bytes(kMaxHeaderBytes);
      std::string value = in.Bytes(kMaxHeaderBytes);
      a.headers.emplace_back(std::move(name), std::move(value));
    }
    r.answers.push_back(std::move(a));
  }
  return in.Failed() ? "the body is cut short" : "";
}

std::string ReadBody(std::string_view body, const ReplayLimits& limits, ReplayFile& r) {
  ByteReader in(body);
  r.contentHash = in.U64();
  r.seed = in.U32();
  r.scene = in.Bytes(kMaxFieldBytes);
  r.hero = in.Bytes(kMaxFieldBytes);
  const uint64_t width = in.Varint(), height = in.Varint();
  // Checked at full width, before the casts below: 65537 would otherwise be stored as 1.
  if (width < 1 || width > 8192 || height < 1 || height > 8192) return "the screen size is out of range";
  r.screenWidth = static_cast<uint16_t>(width);
  r.screenHeight = static_cast<uint16_t>(height);
  const uint8_t offline = in.U8();
  if (offline > 1) return "the offline flag is neither on nor off";
  r.offline = offline == 1;
  r.player = in.Bytes(kMaxFieldBytes);
  const uint8_t restart = in.U8();
  // The range test below is written as a negation so that a NaN, which fails both comparisons, is
  // refused as well.
  r.stepPhase = in.F64();
  if (restart > 1) return "the tournament flag is neither on nor off";
  // A phase is what waits for the next fixed step: under a second, and never negative.
  if (!(r.stepPhase >= 0 && r.stepPhase < 1)) return "the fixed-step phase is out of range";
  r.tournament = restart == 1;
  const uint64_t files = in.Varint();
  if (files > ReplayFile::kMaxDataFiles) return "it holds too many data files";
  r.dataFiles.clear();
  for (uint64_t i = 0; i < files && !in.Failed(); ++i) {
    std::string name = in.Bytes(kMaxFieldBytes);
    std::string bytes = in.Bytes(ReplayFile::kMaxDataFileBytes);
    // A failed read is left for the check after the loop; testing its name here would give a
    // misleading reason.
    if (!in.Failed() && !PlainName(name)) return "a data file has a name that is not a plain file name";
    r.dataFiles.emplace_back(std::move(name), std::move(bytes));
  }
  const uint64_t frames = in.Varint();
  if (frames > static_cast<uint64_t>(limits.maxFrames))
    return "it has " + std::to_string(frames) + " frames, over the limit of " + std::to_string(limits.maxFrames);
  r.frames = static_cast<int64_t>(frames);
  r.inputLog = in.Bytes(body.size());
  const std::string answers = ReadAnswers(in, r);
  if (!answers.empty()) return answers;
  r.stateHash = in.U64();
  r.score = in.Signed();
  if (in.Failed()) return "the body is cut short";
  if (!in.AtEnd()) return "bytes follow the end of the body";
  if (r.scene.empty()) return "it names no start scene";

  // A trial decode of the whole log, with the values thrown away: playback relies on it and treats
  // a bad frame as an internal error. The count must match both ways, so with frames at 3 the
  // third record has to end exactly at the log's last byte.
  InputLogReader log(r.inputLog);
  double step;
  RawInput input;
  std::string error;
  for (int64_t frame = 0; frame < r.frames; ++frame)
    if (!log.Next(step, input, error)) return "frame " + std::to_string(frame) + " of the input log has " + error;
  if (!log.AtEnd()) return "the input log holds more frames than the file says";
  return "";
}

}  // namespace

std::string EncodeReplay(const ReplayFile& replay) {
  const std::string body = Body(replay);
  // compressBound() gives the worst case; compress2() then overwrites packedSize with the length
  // it used, and the resize drops the rest.
  uLongf packedSize = compressBound(static_cast<uLong>(body.size()));
  std::string packed(packedSize, '\0');
  compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(body.data()),
            static_cast<uLong>(body.size()), Z_BEST_COMPRESSION);
  packed.resize(packedSize);
  ByteWriter w;
  w.Out() = kMagic;
  w.U8(ReplayFile::kFormatVersion & 0xff);
  w.U8(ReplayFile::kFormatVersion >> 8);
  w.U32(static_cast<uint32_t>(packed.size()));
  w.U32(static_cast<uint32_t>(body.size()));
  w.U32(Checksum(body));
  return w.Out() + packed;
}

std::string FileSizeRefusal(size_t bytes, const ReplayLimits& limits) {
  if (bytes <= limits.maxFileBytes) return "";
  return "the file is " + std::to_string(bytes) + " bytes, over the limit of " + std::to_string(limits.maxFileBytes);
}

bool DecodeReplay(std::string_view bytes, const ReplayLimits& limits, ReplayFile& out, std::string& reason) {
  reason = FileSizeRefusal(bytes.size(), limits);
  if (!reason.empty()) return false;
  if (bytes.size() < kHeaderBytes || bytes.substr(0, 4) != kMagic) {
    reason = "it is not a replay file";
    return false;
  }
  ByteReader header(bytes.substr(4, kHeaderBytes - 4));
  // Read in its own statement because the operands of | have no fixed order, and two reads in one
  // expression could swap the bytes.
  const uint8_t versionLow = header.U8();
  const uint16_t version = static_cast<uint16_t>(versionLow | header.U8() << 8);
  const uint32_t packedSize = header.U32(), bodySize = header.U32(), checksum = header.U32();
  if (version != ReplayFile::kFormatVersion) {
    reason = "it has format version " + std::to_string(version) + "; this build reads version " +
             std::to_string(ReplayFile::kFormatVersion);
    return false;
  }
  // The subtraction cannot wrap, as shorter files were refused above. A file of 118 bytes must
  // declare exactly 100.
  if (packedSize != bytes.size() - kHeaderBytes) {
    reason = "it is truncated or padded: the header says " + std::to_string(packedSize) + " compressed bytes, the file has " +
             std::to_string(bytes.size() - kHeaderBytes);
    return false;
  }
  // Must precede the allocation below, whose size comes straight from the header.
  if (bodySize > limits.maxBodyBytes) {
    reason = "its body would be " + std::to_string(bodySize) + " bytes, over the limit of " + std::to_string(limits.maxBodyBytes);
    return false;
  }
  std::string body(bodySize, '\0');
  // Goes in as the room in the buffer and comes back as the bytes produced. A stream that inflates
  // to more than bodySize makes uncompress() fail, and one that gives less is caught by comparing
  // the two.
  uLongf unpacked = bodySize;
  const int z = uncompress(reinterpret_cast<Bytef*>(body.data()), &unpacked,
                           reinterpret_cast<const Bytef*>(bytes.data() + kHeaderBytes), packedSize);
  if (z != Z_OK || unpacked != bodySize) {
    reason = "its compressed body is damaged";
    return false;
  }
  if (Checksum(body) != checksum) {
    reason = "its checksum does not match: the file is damaged";
    return false;
  }
  // ReadBody() fills out as it goes, so after a refusal it may hold part of the file and must not
  // be used.
  reason = ReadBody(body, limits, out);
  return reason.empty();
}

}  // namespace eng::replay
