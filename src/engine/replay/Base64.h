// Base64 (standard alphabet, with padding), how a replay travels inside a JSON request.
#pragma once

#include <string>
#include <string_view>

namespace eng::replay {

std::string Base64Encode(std::string_view bytes);
// False on any character outside the alphabet or a length that is not a multiple of four.
bool Base64Decode(std::string_view text, std::string& out);
// The length of the encoding of `bytes` bytes.
constexpr size_t Base64Length(size_t bytes) { return (bytes + 2) / 3 * 4; }

}  // namespace eng::replay
