// The hash that ties a replay to its content: every regular file under a folder, by relative
// path and bytes, in path order (FNV-1a, 64 bits). It tells content apart; it is not a signature.
#pragma once

#include <cstdint>
#include <filesystem>

namespace eng::replay {

// 0 when the folder cannot be read.
uint64_t ContentHash(const std::filesystem::path& root);

}  // namespace eng::replay
