// A throw-away content folder for tests: write files into it, then load them as content.
#pragma once

#include "engine/assets/Asset.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include <unistd.h>

namespace eng::test {

class TempContent {
 public:
  TempContent() {
    static int counter = 0;
    _root = std::filesystem::temp_directory_path() /
            ("kf-content-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
    std::filesystem::create_directories(_root);
    _previous = Assets::Root();
    Assets::Clear();
    Assets::SetRoot(_root.string());
  }
  ~TempContent() {
    Assets::Clear();
    Assets::SetRoot(_previous);
    std::filesystem::remove_all(_root);
  }
  void Write(const std::string& path, const std::string& text) const {
    const auto full = _root / path;
    std::filesystem::create_directories(full.parent_path());
    std::ofstream(full) << text;
  }
  const std::filesystem::path& Root() const { return _root; }

 private:
  std::filesystem::path _root;
  std::string _previous;
};

// Every error line so far starts with one of `prefixes`, and there are no others.
inline void ExpectExactlyTheseErrors(const std::vector<std::string>& prefixes) {
  const auto& errors = Assets::Errors();
  for (const std::string& e : prefixes) {
    bool found = false;
    for (const std::string& line : errors) found |= line.rfind(e, 0) == 0;
    EXPECT_TRUE(found) << "missing: " << e;
  }
  EXPECT_EQ(errors.size(), prefixes.size());
  if (errors.size() != prefixes.size())
    for (const std::string& line : errors) ADD_FAILURE() << line;
}

}  // namespace eng::test
