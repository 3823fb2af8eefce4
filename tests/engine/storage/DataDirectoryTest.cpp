/*
 * Checks how the data directory is chosen, which names may be used inside it, and what happens
 * when it is switched. The choice depends on environment variables, so those tests set them
 * through a scoped helper that restores the old values. The tests of the current directory run in
 * a temporary one and check that a refused name or a failed switch leaves it unchanged.
 */
#include "engine/storage/DataDirectory.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>

#include "StorageTestSupport.h"
#include "engine/core/Log.h"

namespace eng {
namespace {

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
 public:
  // The old value is copied before the change, because setenv may invalidate the pointer that
  // getenv returned. A null value removes the variable. The name is kept as a pointer and must
  // outlive the object.
  ScopedEnv(const char* name, const char* value) : _name(name) {
    if (const char* old = std::getenv(name)) _old = old;
    value ? ::setenv(name, value, 1) : ::unsetenv(name);
  }
  // A variable that was not set before is removed again, not left empty.
  ~ScopedEnv() { _old ? ::setenv(_name, _old->c_str(), 1) : ::unsetenv(_name); }
  // A copy would restore the variable a second time, possibly over a newer value.
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* _name;
  std::optional<std::string> _old;
};

// The command line wins over the environment variable, which wins over the XDG path. An empty
// string counts as not given, just like an unset variable.
TEST(DataDirectory, ResolveOrder) {
  struct Case {
    const char* commandLine;
    const char* envDir;
    const char* xdg;
    const char* expected;
  } cases[] = {
      {"/cmd", "/env", "/xdg", "/cmd"},
      {"", "/env", "/xdg", "/env"},
      {"", "", "/xdg", "/xdg/keepfall"},
      {"", nullptr, "/xdg", "/xdg/keepfall"},
      {"", nullptr, "relative/xdg", "/home/tester/.local/share/keepfall"},  // a relative XDG value is ignored
      {"", nullptr, nullptr, "/home/tester/.local/share/keepfall"},
  };
  // The last fallback is built from HOME, so it is fixed here to make the result the same on every
  // machine.
  ScopedEnv home("HOME", "/home/tester");
  for (const auto& c : cases) {
    ScopedEnv env("KEEPFALL_DATA_DIR", c.envDir);
    ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
    EXPECT_EQ(DataDirectory::Resolve(c.commandLine), std::filesystem::path(c.expected)) << "command line '" << c.commandLine << "'";
  }
}

TEST(DataDirectory, RelativeChoiceBecomesAbsolute) {
  const auto resolved = DataDirectory::Resolve("some/dir");
  EXPECT_TRUE(resolved.is_absolute());
  EXPECT_EQ(resolved, (std::filesystem::current_path() / "some/dir").lexically_normal());
}

// Dots matter only when they form a whole path part: \"a..b\" is accepted, but \"..\" and \"./x\"
// are not. Empty parts, as in \"a//b\" or \"dir/\", are refused too.
TEST(DataDirectory, SafeNames) {
  struct Case {
    const char* name;
    bool safe;
  } cases[] = {
      {"banana.dat", true}, {"saves/slot1.dat", true}, {".hidden", true}, {"a..b", true},
      {"", false}, {"/etc/passwd", false}, {"../outside", false}, {"saves/../../x", false},
      {"..", false}, {".", false}, {"./x", false}, {"a//b", false}, {"dir/", false}, {"a\\..\\b", false},
  };
  for (const auto& c : cases) EXPECT_EQ(DataDirectory::IsSafeName(c.name), c.safe) << c.name;
  // The explicit length keeps the zero byte inside the view. Without it the name would end after
  // \"a\" and be accepted.
  EXPECT_FALSE(DataDirectory::IsSafeName(std::string_view("a\0b", 3)));
}

using DataDirectoryCurrent = test::TempDataDirTest;

TEST_F(DataDirectoryCurrent, JoinStaysInsideAndRefusesEscapes) {
  EXPECT_EQ(DataDirectory::Join("saves/a.dat"), DataDirectory::Current() / "saves/a.dat");
  LogCapture log;
  EXPECT_FALSE(DataDirectory::Join("../a.dat"));
  EXPECT_TRUE(log.Contains("Refused storage name \"../a.dat\""));
}

TEST_F(DataDirectoryCurrent, SetCurrentCreatesTheDirectoryOrKeepsThePreviousOne) {
  const auto nested = _dir / "one" / "two";
  ASSERT_TRUE(DataDirectory::SetCurrent(nested));
  EXPECT_TRUE(std::filesystem::is_directory(nested));
  EXPECT_EQ(DataDirectory::Current(), nested);

  test::WriteRaw(_dir / "plain-file", "x");
  LogCapture log;
  // A directory cannot be created below a regular file, so the switch fails and the nested
  // directory stays current.
  EXPECT_FALSE(DataDirectory::SetCurrent(_dir / "plain-file" / "sub"));
  EXPECT_EQ(log.CountAt(LogLevel::Error), 1);
  EXPECT_EQ(DataDirectory::Current(), nested);
}

}  // namespace
}  // namespace eng
