/*
 * Checks the random id that is made on first use and stored in the current data directory with a
 * backup beside it. Get() answers from a static cache or from the file, so the cases call
 * ForgetCache() to force a new read, as a restart would. Damage to the file is then met by
 * restoring the backup or, without one, by making a new id.
 */
#include "engine/platform/DeviceId.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/core/Log.h"
#include "engine/storage/DataDirectory.h"
#include "support/TempDataDir.h"

namespace eng {
namespace {

// Binary mode keeps every byte, so the checks cover the closing newline as well. A file that
// cannot be opened reads as an empty string.
std::string ReadRaw(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class DeviceIdTest : public ::testing::Test {
 protected:
  // The cache is static and outlives the fixture, so it is dropped before and after each case.
  void SetUp() override {
    ASSERT_TRUE(_dir.MakeCurrent());
    DeviceId::ForgetCache();
  }
  void TearDown() override {
    DeviceId::ForgetCache();
  }
  std::filesystem::path IdFile() const { return _dir / "device-id"; }

  eng::test::TempDataDir _dir{"kf-device"};
};

TEST_F(DeviceIdTest, MadeOnFirstUseAndTheSameAfterARestart) {
  EXPECT_FALSE(std::filesystem::exists(IdFile()));
  const std::string id = DeviceId::Get();
  EXPECT_TRUE(DeviceId::IsWellFormed(id)) << id;
  EXPECT_EQ(ReadRaw(IdFile()), id + "\n");
  // The backup is written together with the first id, which is what lets a later run restore it.
  EXPECT_EQ(ReadRaw(_dir / "device-id.bak"), id + "\n");
  struct stat info{};
  ASSERT_EQ(::stat(IdFile().c_str(), &info), 0);
  // The mask drops the file type bits; 0600 means read and write for the owner and nothing for
  // others.
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  EXPECT_EQ(DeviceId::Get(), id);
  DeviceId::ForgetCache();  // as a new run
  EXPECT_EQ(DeviceId::Get(), id);
}

TEST_F(DeviceIdTest, EachDataDirectoryHasItsOwnRandomId) {
  const std::string first = DeviceId::Get();
  // The cache is not dropped here: a change of directory alone must lead to another id, and going
  // back must give the first one again.
  ASSERT_TRUE(DataDirectory::SetCurrent(_dir / "other"));
  const std::string second = DeviceId::Get();
  EXPECT_NE(first, second);
  EXPECT_TRUE(DeviceId::IsWellFormed(second));
  ASSERT_TRUE(DataDirectory::SetCurrent(_dir));
  EXPECT_EQ(DeviceId::Get(), first);
}

TEST_F(DeviceIdTest, ADamagedIdFileIsRestoredFromItsLastGoodCopy) {
  const std::string id = DeviceId::Get();
  // Cuts the file to 20 of its 32 digits. The temporary stream closes at the end of the statement,
  // so the text is on disk before Get() reads it.
  std::ofstream(IdFile(), std::ios::trunc) << id.substr(0, 20);
  DeviceId::ForgetCache();
  LogCapture log;
  EXPECT_EQ(DeviceId::Get(), id);
  EXPECT_TRUE(log.Contains("Damaged file " + IdFile().string()));
  EXPECT_FALSE(log.Contains(id));  // the id is a sign-in secret
  EXPECT_EQ(ReadRaw(_dir / "device-id.damaged-1"), id.substr(0, 20));
}

TEST_F(DeviceIdTest, WithNoGoodCopyANewIdIsMadeAndTheDamageKept) {
  // Written before any call to Get(), so this directory has no backup to restore from.
  std::ofstream(IdFile()) << "not an id\n";
  LogCapture log;
  const std::string id = DeviceId::Get();
  EXPECT_TRUE(DeviceId::IsWellFormed(id));
  EXPECT_EQ(ReadRaw(IdFile()), id + "\n");
  EXPECT_EQ(ReadRaw(_dir / "device-id.damaged-1"), "not an id\n");
  EXPECT_TRUE(log.Contains("making a new one"));
}

// Well formed means exactly 32 lower-case hex digits. The refused ones have capitals, 31 digits, a
// "g" in the last place, and nothing at all.
TEST(DeviceIdFormat, WellFormed) {
  EXPECT_TRUE(DeviceId::IsWellFormed("0123456789abcdef0123456789abcdef"));
  EXPECT_FALSE(DeviceId::IsWellFormed("0123456789ABCDEF0123456789abcdef"));
  EXPECT_FALSE(DeviceId::IsWellFormed("0123456789abcdef0123456789abcde"));
  EXPECT_FALSE(DeviceId::IsWellFormed("0123456789abcdef0123456789abcdeg"));
  EXPECT_FALSE(DeviceId::IsWellFormed(""));
}

}  // namespace
}  // namespace eng
