/*
 * Turns bytes into Base64 text and back, three bytes to four characters, through a 24-bit group
 * filled from the top. Both directions use the one alphabet string, the decoder through a reverse
 * table built on its first call.
 */
#include "engine/replay/Base64.h"

#include <array>
#include <cstdint>

namespace eng::replay {
namespace {
constexpr const char* kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
}

std::string Base64Encode(std::string_view bytes) {
  std::string out;
  out.reserve(Base64Length(bytes.size()));
  for (size_t at = 0; at < bytes.size(); at += 3) {
    uint32_t group = 0;
    const size_t n = bytes.size() - at < 3 ? bytes.size() - at : 3;
    for (size_t i = 0; i < 3; ++i) group = group << 8 | (i < n ? static_cast<uint8_t>(bytes[at + i]) : 0u);
    // n bytes fill n + 1 characters and the rest is padding: the single byte "M" (0x4D) gives
    // indices 19 and 16, so "TQ==".
    for (size_t i = 0; i < 4; ++i) out += i <= n ? kAlphabet[(group >> (18 - 6 * i)) & 63] : '=';
  }
  return out;
}

bool Base64Decode(std::string_view text, std::string& out) {
  static const std::array<int8_t, 256> kValue = [] {
    std::array<int8_t, 256> v{};
    v.fill(-1);
    for (int i = 0; i < 64; ++i) v[static_cast<unsigned char>(kAlphabet[i])] = static_cast<int8_t>(i);
    return v;
  }();
  if (text.size() % 4 != 0) return false;
  size_t padding = 0;
  // Only the last two characters can be padding; an '=' anywhere else has the value -1 and is
  // refused.
  if (!text.empty() && text.back() == '=') padding = text[text.size() - 2] == '=' ? 2 : 1;
  // From here a false result can leave the groups decoded so far in `out`.
  out.clear();
  out.reserve(text.size() / 4 * 3);
  for (size_t at = 0; at < text.size(); at += 4) {
    uint32_t group = 0;
    const bool last = at + 4 == text.size();
    for (size_t i = 0; i < 4; ++i) {
      const bool pad = last && i >= 4 - padding;
      const int8_t v = pad ? 0 : kValue[static_cast<unsigned char>(text[at + i])];
      if (v < 0) return false;
      group = group << 6 | static_cast<uint32_t>(v);
    }
    const size_t keep = last ? 3 - padding : 3;
    for (size_t i = 0; i < keep; ++i) out.push_back(static_cast<char>(group >> (16 - 8 * i)));
  }
  return true;
}

}  // namespace eng::replay
