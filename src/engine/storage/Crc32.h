// CRC-32 (the IEEE polynomial, as used by zlib and PNG) for checking stored files.
#pragma once

#include <cstdint>
#include <string_view>

namespace eng {

// Checksum of the bytes; Crc32("123456789") is 0xCBF43926.
uint32_t Crc32(std::string_view bytes);

}  // namespace eng
