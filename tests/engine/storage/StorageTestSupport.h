// Shared helpers of the storage tests: a temporary data directory per test and raw file access
// for damaging stored files the way a bad disk or a torn write would.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/storage/DataDirectory.h"
#include "engine/storage/TaggedFile.h"
#include "support/TempDataDir.h"

namespace eng::test {

inline std::string ReadRaw(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteRaw(const std::filesystem::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << bytes;
}

class TempDataDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(_dir.MakeCurrent());
    TaggedFile::ForgetCache();
  }
  void TearDown() override {
    TaggedFile::ForgetCache();
  }
  std::filesystem::path PathOf(const std::string& name) const { return _dir / name; }
  bool Present(const std::string& name) const { return std::filesystem::exists(PathOf(name)); }

  eng::test::TempDataDir _dir{"kf-storage"};
};

}  // namespace eng::test
