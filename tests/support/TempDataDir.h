// A fresh folder under the system's temporary directory for one test, removed with all it holds
// when the object goes (after the fixture's TearDown, so late saves still find it):
//
//   eng::test::TempDataDir _dir{"kf-ui"};
//   void SetUp() override { ...; ASSERT_TRUE(_dir.MakeCurrent()); }   // the data directory
//   ... _dir / "save.dat" ...
#pragma once

#include "engine/storage/DataDirectory.h"

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace eng::test {

class TempDataDir {
 public:
  explicit TempDataDir(const std::string& prefix = "kf-test") {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data())) _path = pattern;
  }
  ~TempDataDir() {
    std::error_code ignored;
    if (!_path.empty()) std::filesystem::remove_all(_path, ignored);
  }
  TempDataDir(const TempDataDir&) = delete;
  TempDataDir& operator=(const TempDataDir&) = delete;

  // Makes the folder the current data directory; false when it could not be made.
  bool MakeCurrent() const { return !_path.empty() && DataDirectory::SetCurrent(_path); }

  const std::filesystem::path& Path() const { return _path; }
  operator const std::filesystem::path&() const { return _path; }
  std::filesystem::path operator/(const std::filesystem::path& name) const { return _path / name; }

 private:
  std::filesystem::path _path;
};

}  // namespace eng::test
