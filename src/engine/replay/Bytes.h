// Little-endian byte writing and bounds-checked reading for the replay file. The reader never
// reads past its end: a short or malformed field sets Failed() and every later read returns 0.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace eng::replay {

// Appends each value to one string with no tags or alignment, so a reader must ask for the same
// types in the same order.
class ByteWriter {
 public:
  void U8(uint8_t v) { _out.push_back(static_cast<char>(v)); }
  void U32(uint32_t v) {
    for (int i = 0; i < 4; ++i) U8(static_cast<uint8_t>(v >> (8 * i)));
  }
  void U64(uint64_t v) {
    for (int i = 0; i < 8; ++i) U8(static_cast<uint8_t>(v >> (8 * i)));
  }
  // Seven bits a byte, lowest first, with the top bit set while more follow: 300 becomes 0xAC
  // 0x02.
  void Varint(uint64_t v) {
    for (; v >= 0x80; v >>= 7) U8(static_cast<uint8_t>(v | 0x80));
    U8(static_cast<uint8_t>(v));
  }
  // Zigzag, so small negative numbers stay short: 0, -1, 1, -2 become 0, 1, 2, 3.
  void Signed(int64_t v) { Varint((static_cast<uint64_t>(v) << 1) ^ static_cast<uint64_t>(v >> 63)); }
  void F32(float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    U32(bits);
  }
  void F64(double v) {
    uint64_t bits;
    std::memcpy(&bits, &v, 8);
    U64(bits);
  }
  void Bytes(std::string_view s) {
    Varint(s.size());
    _out.append(s);
  }
  std::string& Out() { return _out; }

 private:
  std::string _out;
};

class ByteReader {
 public:
  // Keeps a view, so the bytes must outlive the reader.
  explicit ByteReader(std::string_view in) : _in(in) {}

  uint8_t U8() {
    if (_at >= _in.size()) return Fail();
    return static_cast<uint8_t>(_in[_at++]);
  }
  uint32_t U32() {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(U8()) << (8 * i);
    return v;
  }
  uint64_t U64() {
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v |= static_cast<uint64_t>(U8()) << (8 * i);
    return v;
  }
  uint64_t Varint() {
    uint64_t v = 0;
    for (int shift = 0; shift < 64; shift += 7) {
      // Past the end U8 gives 0, which has no continuation bit, so the loop ends with the bits
      // read so far. Callers must check Failed(), not the value.
      const uint8_t b = U8();
      v |= static_cast<uint64_t>(b & 0x7f) << shift;
      if (!(b & 0x80)) return v;
    }
    return Fail();  // more than ten bytes: no varint we write
  }
  int64_t Signed() {
    const uint64_t v = Varint();
    return static_cast<int64_t>(v >> 1) ^ -static_cast<int64_t>(v & 1);
  }
  float F32() {
    const uint32_t bits = U32();
    float v;
    std::memcpy(&v, &bits, 4);
    return v;
  }
  double F64() {
    const uint64_t bits = U64();
    double v;
    std::memcpy(&v, &bits, 8);
    return v;
  }
  // A length-prefixed string of at most `limit` bytes.
  std::string Bytes(size_t limit) {
    const uint64_t n = Varint();
    // Compares with what is left rather than adding n to _at, which could overflow for a huge n.
    if (_failed || n > limit || n > _in.size() - _at) {
      Fail();
      return {};
    }
    std::string s(_in.substr(_at, n));
    _at += n;
    return s;
  }

  bool Failed() const { return _failed; }
  // Also true after a failure, so check Failed() as well.
  bool AtEnd() const { return _at == _in.size(); }
  size_t Offset() const { return _at; }

 private:
  // Moving to the end makes every later U8 fail too; the returned 0 serves as the caller's result.
  uint8_t Fail() {
    _failed = true;
    _at = _in.size();
    return 0;
  }

  std::string_view _in;
  size_t _at = 0;
  bool _failed = false;
};

}  // namespace eng::replay
