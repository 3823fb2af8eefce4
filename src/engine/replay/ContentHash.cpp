/*
 * Lists the regular files under a folder, sorts their relative paths, and runs each path, size and
 * content through one running hash, so a rename changes the result as an edit does.
 */
#include "engine/replay/ContentHash.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace eng::replay {
namespace {

struct Fnv {
  uint64_t h = 0xcbf29ce484222325ull;
  void Add(std::string_view bytes) {
    // The cast keeps bytes above 127 from being sign-extended where char is signed.
    for (char c : bytes) h = (h ^ static_cast<uint8_t>(c)) * 0x100000001b3ull;
  }
};

}  // namespace

uint64_t ContentHash(const std::filesystem::path& root) {
  std::error_code error;
  std::vector<std::string> paths;
  for (std::filesystem::recursive_directory_iterator it(root, error), end; !error && it != end; it.increment(error))
    if (it->is_regular_file()) paths.push_back(std::filesystem::relative(it->path(), root).generic_string());
  // A folder without files gives 0 too.
  if (error || paths.empty()) return 0;
  // Directory iteration has no fixed order, and the hash depends on order.
  std::sort(paths.begin(), paths.end());
  Fnv fnv;
  for (const std::string& path : paths) {
    std::ifstream in(root / path, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // The lengths keep ("ab", "c") apart from ("a", "bc").
    fnv.Add(path + '\0' + std::to_string(bytes.size()) + '\0');
    fnv.Add(bytes);
  }
  return fnv.h;
}

}  // namespace eng::replay
