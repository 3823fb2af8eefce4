/*
 * Turns RIFF/WAVE bytes into interleaved 16-bit samples, and float samples back into such bytes.
 * Read loads the whole file and hands it to Parse, which walks the chunks first and checks and
 * converts afterwards; Write goes the other way through Encode. Both directions scale to 16 bits
 * with ToInt16, so they share one rounding rule. Header fields and samples go through the
 * little-endian helpers, whatever the host's own byte order.
 */
#include "engine/audio/WavFile.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

namespace eng {
namespace {

constexpr uint16_t kPcm = 1;
constexpr uint16_t kFloat = 3;
constexpr uint16_t kExtensible = 0xFFFE;

uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
// The top byte is widened before its shift, because a value such as 0x80 << 24 does not fit in an
// int.
uint32_t U32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }

// Writes little-endian fields into a buffer sized up front.
struct Writer {
  // The next byte to write. Nothing here checks for the end, so the buffer must have room for
  // every field.
  uint8_t* p;
  void U16(uint16_t v) {
    *p++ = static_cast<uint8_t>(v);
    *p++ = static_cast<uint8_t>(v >> 8);
  }
  void U32(uint32_t v) {
    U16(static_cast<uint16_t>(v));
    U16(static_cast<uint16_t>(v >> 16));
  }
  void Tag(const char* tag) {
    std::memcpy(p, tag, 4);
    p += 4;
  }
};

}  // namespace

int16_t WavFile::ToInt16(float s) {
  // Scaling by 32767 keeps both ends symmetric: -1 gives -32767 and 1 gives 32767, while 0.5 gives
  // 16383.5, which rounds to 16384.
  const float c = std::clamp(s, -1.0f, 1.0f);
  return static_cast<int16_t>(std::lround(c * 32767.0f));
}

bool WavFile::Parse(const std::vector<uint8_t>& bytes, WavFile& out, std::string& error) {
  const uint8_t* b = bytes.data();
  if (bytes.size() < 12 || std::memcmp(b, "RIFF", 4) != 0 || std::memcmp(b + 8, "WAVE", 4) != 0) {
    error = "not a RIFF/WAVE file";
    return false;
  }
  // These are checked only after the loop, so fmt and data may come in either order. A format
  // still 0 by then means no fmt chunk.
  uint16_t format = 0, channels = 0, bits = 0;
  uint32_t rate = 0;
  const uint8_t* data = nullptr;
  size_t dataSize = 0;
  for (size_t at = 12; at + 8 <= bytes.size();) {
    const uint32_t size = U32(b + at + 4);
    const uint8_t* body = b + at + 8;
    const size_t available = bytes.size() - at - 8;
    if (std::memcmp(b + at, "fmt ", 4) == 0) {
      if (size < 16 || available < 16) {
        error = "the fmt chunk is truncated";
        return false;
      }
      format = U16(body);
      channels = U16(body + 2);
      rate = U32(body + 4);
      bits = U16(body + 14);
      // An extensible header keeps the actual format code in the first two bytes of its sub-format
      // field, at offset 24.
      if (format == kExtensible && size >= 26 && available >= 26) format = U16(body + 24);
    } else if (std::memcmp(b + at, "data", 4) == 0) {
      data = body;
      // A writer that never patched the size leaves it too large; take what is there.
      dataSize = std::min<size_t>(size, available);
    }
    // Chunks are padded to an even length: a size of 5 moves on by 8 + 5 + 1 = 14 bytes.
    at += 8 + static_cast<size_t>(size) + (size & 1);
  }
  if (format == 0) {
    error = "no fmt chunk";
    return false;
  }
  if (!data) {
    error = "no data chunk";
    return false;
  }
  if (channels != 1 && channels != 2) {
    error = std::to_string(channels) + " channels (only mono and stereo play)";
    return false;
  }
  if (rate < 8000 || rate > 192000) {
    error = "a sample rate of " + std::to_string(rate) + " Hz";
    return false;
  }
  const bool pcm16 = format == kPcm && bits == 16;
  const bool float32 = format == kFloat && bits == 32;
  if (!pcm16 && !float32) {
    error = std::string(format == kPcm ? "integer" : format == kFloat ? "float" : "compressed") + " samples of " +
            std::to_string(bits) + " bits (16-bit integer or 32-bit float only)";
    return false;
  }
  // The checks above leave 2, 4 or 8 bytes per frame, so the division is never by zero. Ten bytes
  // of 16-bit stereo make 2 frames; the last 2 bytes are dropped.
  const size_t frameBytes = static_cast<size_t>(channels) * bits / 8;
  const size_t frames = dataSize / frameBytes;
  out.sampleRate = static_cast<int32_t>(rate);
  out.channels = channels;
  out.samples.resize(frames * channels);
  for (size_t i = 0; i < out.samples.size(); ++i) {
    if (pcm16) {
      out.samples[i] = static_cast<int16_t>(U16(data + i * 2));
    } else {
      float f;
      const uint32_t bitsOf = U32(data + i * 4);
      std::memcpy(&f, &bitsOf, 4);
      // The clamp in ToInt16 would let a NaN through to lround, so non-finite samples become
      // silence here.
      out.samples[i] = ToInt16(std::isfinite(f) ? f : 0.0f);
    }
  }
  return true;
}

bool WavFile::Read(const std::string& path, WavFile& out, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "file not found";
    return false;
  }
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return Parse(bytes, out, error);
}

std::vector<uint8_t> WavFile::Encode(const std::vector<float>& samples, int32_t channels, int32_t sampleRate,
                                     bool asFloat) {
  const uint16_t bits = asFloat ? 32 : 16;
  const uint32_t dataSize = static_cast<uint32_t>(samples.size() * bits / 8);
  // The header takes 44 bytes: 12 for RIFF/WAVE, 8 + 16 for fmt and 8 for the data chunk's tag and
  // size.
  std::vector<uint8_t> out(44 + static_cast<size_t>(dataSize));
  Writer w{out.data()};
  w.Tag("RIFF");
  w.U32(36 + dataSize);
  w.Tag("WAVE");
  w.Tag("fmt ");
  w.U32(16);
  w.U16(asFloat ? kFloat : kPcm);
  w.U16(static_cast<uint16_t>(channels));
  w.U32(static_cast<uint32_t>(sampleRate));
  w.U32(static_cast<uint32_t>(sampleRate * channels * bits / 8));
  w.U16(static_cast<uint16_t>(channels * bits / 8));
  w.U16(bits);
  w.Tag("data");
  w.U32(dataSize);
  for (float s : samples) {
    if (asFloat) {
      uint32_t v;
      std::memcpy(&v, &s, 4);
      w.U32(v);
    } else {
      w.U16(static_cast<uint16_t>(ToInt16(s)));
    }
  }
  return out;
}

bool WavFile::Write(const std::string& path, const std::vector<float>& samples, int32_t channels, int32_t sampleRate,
                    bool asFloat) {
  const std::vector<uint8_t> bytes = Encode(samples, channels, sampleRate, asFloat);
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

}  // namespace eng
