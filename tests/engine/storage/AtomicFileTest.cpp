/*
 * Checks how a stored file survives damage and interrupted writes. A validator passed to each call
 * decides whether a copy is good. Writing turns a good current file into the backup and sets a bad
 * one aside under a numbered name; loading falls back to the backup and puts it back in place. The
 * tests plant raw bytes to create each state, then compare the resulting files, status and log.
 */
#include "engine/storage/AtomicFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <optional>
#include <string>

#include "StorageTestSupport.h"
#include "engine/core/Log.h"

namespace eng {
namespace {

// A toy format for these tests: good copies start with "ok:".
bool IsGood(std::string_view bytes, std::string& why) {
  // Taking a prefix of a shorter view is allowed, so empty input simply fails the comparison. The
  // reason is filled in only on failure.
  if (bytes.substr(0, 3) == "ok:") return true;
  why = "no ok prefix";
  return false;
}

class AtomicFileTest : public test::TempDataDirTest {
 protected:
  std::filesystem::path File() const { return PathOf("data"); }
  std::string Raw(const std::string& name) const { return test::ReadRaw(PathOf(name)); }
};

TEST_F(AtomicFileTest, EachWriteKeepsThePreviousCopyAsBackup) {
  ASSERT_TRUE(AtomicFile::Write(File(), "ok:1", IsGood));
  EXPECT_EQ(Raw("data"), "ok:1");
  // The first write has no earlier copy to keep.
  EXPECT_FALSE(Present("data.bak"));

  ASSERT_TRUE(AtomicFile::Write(File(), "ok:2", IsGood));
  ASSERT_TRUE(AtomicFile::Write(File(), "ok:3", IsGood));
  EXPECT_EQ(Raw("data"), "ok:3");
  // Only one earlier generation is kept: after three writes the backup is the second, and the
  // first is gone.
  EXPECT_EQ(Raw("data.bak"), "ok:2");
  EXPECT_FALSE(Present("data.tmp"));
  EXPECT_FALSE(Present("data.bak.tmp"));
}

TEST_F(AtomicFileTest, ADamagedCurrentFileIsKeptAsideNotMadeTheBackup) {
  ASSERT_TRUE(AtomicFile::Write(File(), "ok:1", IsGood));
  ASSERT_TRUE(AtomicFile::Write(File(), "ok:2", IsGood));
  test::WriteRaw(File(), "garbage");
  LogCapture log;
  ASSERT_TRUE(AtomicFile::Write(File(), "ok:3", IsGood));
  EXPECT_EQ(Raw("data"), "ok:3");
  // The garbage replaced \"ok:2\" on disk, so \"ok:1\" is the last good copy left. Had the damaged
  // file become the backup, that would have been lost too.
  EXPECT_EQ(Raw("data.bak"), "ok:1");
  EXPECT_EQ(Raw("data.damaged-1"), "garbage");
  EXPECT_TRUE(log.Contains(File().string()));
}

TEST_F(AtomicFileTest, LeftoversOfAnInterruptedWriteDoNotMatter) {
  ASSERT_TRUE(AtomicFile::Write(File(), "ok:1", IsGood));
  // This leftover would pass the validator, so it must be ignored for being a temporary file, not
  // for its content.
  test::WriteRaw(PathOf("data.tmp"), "ok:half-writ");
  test::WriteRaw(PathOf("data.bak.tmp"), "stale");
  ASSERT_TRUE(AtomicFile::Write(File(), "ok:2", IsGood));
  EXPECT_EQ(Raw("data"), "ok:2");
  EXPECT_EQ(Raw("data.bak"), "ok:1");
  EXPECT_FALSE(Present("data.tmp"));
  EXPECT_FALSE(Present("data.bak.tmp"));
}

TEST_F(AtomicFileTest, WriteModeIsKept) {
  ASSERT_TRUE(AtomicFile::Write(File(), "ok:1", IsGood, 0600));
  struct stat info{};
  ASSERT_EQ(::stat(File().c_str(), &info), 0);
  // The mask removes the file type bits and leaves the permissions.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(AtomicFileTest, AFailedWriteIsReportedAndLeavesNothing) {
  test::WriteRaw(PathOf("blocker"), "x");
  // A regular file stands where a directory is needed. This fails for every user, whereas a
  // permission check would not stop root.
  const auto file = PathOf("blocker") / "data";
  LogCapture log;
  EXPECT_FALSE(AtomicFile::Write(file, "ok:1", IsGood));
  EXPECT_TRUE(log.Contains(file.string()));
  EXPECT_EQ(Raw("blocker"), "x");
}

TEST_F(AtomicFileTest, LoadWithRecoveryCases) {
  struct Case {
    const char* what;
    // No value means the file does not exist, while an empty string means it exists with no bytes.
    // The two differ: an empty file counts as damaged, a missing one does not.
    std::optional<std::string> main, backup;
    LoadStatus status;
    std::optional<std::string> loaded;
    std::optional<std::string> aside1;  // what data.damaged-1 holds
    // A missing file logs no error, a damaged current file accounts for two, and a damaged backup
    // adds a third.
    int errors;
  } cases[] = {
      {"good", "ok:a", "ok:b", LoadStatus::Ok, "ok:a", {}, 0},
      {"nothing stored", {}, {}, LoadStatus::Missing, {}, {}, 0},
      {"damaged, good backup", "bad", "ok:b", LoadStatus::RestoredFromBackup, "ok:b", "bad", 2},
      {"missing, good backup", {}, "ok:b", LoadStatus::RestoredFromBackup, "ok:b", {}, 0},
      {"empty file, good backup", "", "ok:b", LoadStatus::RestoredFromBackup, "ok:b", "", 2},
      {"damaged, no backup", "bad", {}, LoadStatus::NoGoodCopy, {}, "bad", 2},
      {"both damaged", "bad", "worse", LoadStatus::NoGoodCopy, {}, "bad", 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from an empty directory; otherwise files set aside earlier would push the
    // numbering past 1.
    std::filesystem::remove_all(_dir);
    std::filesystem::create_directories(_dir);
    if (c.main) test::WriteRaw(File(), *c.main);
    if (c.backup) test::WriteRaw(PathOf("data.bak"), *c.backup);

    LogCapture log;
    const auto loaded = AtomicFile::LoadWithRecovery(File(), IsGood);
    EXPECT_EQ(loaded.status, c.status);
    EXPECT_EQ(loaded.bytes, c.loaded);
    EXPECT_EQ(log.CountAt(LogLevel::Error), c.errors);
    if (c.errors > 0) {
      EXPECT_TRUE(log.Contains(File().string()));
    }
    EXPECT_EQ(Present("data.damaged-1"), c.aside1.has_value());
    if (c.aside1) {
      EXPECT_EQ(Raw("data.damaged-1"), *c.aside1);
    }
    // A bad backup is set aside as well, under its own name, so neither damaged copy is lost.
    if (c.backup && c.status == LoadStatus::NoGoodCopy) {
      EXPECT_EQ(Raw("data.bak.damaged-1"), *c.backup);
    }
    // A restored copy is put back in place, so the next write keeps it as the backup.
    if (c.status == LoadStatus::RestoredFromBackup) {
      EXPECT_EQ(Raw("data"), *c.loaded);
    }
    // With both copies moved away, no current file remains, and the next load would find nothing
    // stored.
    if (c.status == LoadStatus::NoGoodCopy) {
      EXPECT_FALSE(Present("data"));
      EXPECT_TRUE(log.Contains("starting empty"));
    }
  }
}

TEST_F(AtomicFileTest, DamagedCopiesAreNumberedAndNeverReplaced) {
  // The name is already taken, so the newly damaged file must move on to number 2. The backup is
  // numbered separately and still starts at 1.
  test::WriteRaw(PathOf("data.damaged-1"), "older damage");
  test::WriteRaw(File(), "bad");
  test::WriteRaw(PathOf("data.bak"), "worse");
  LogCapture log;
  EXPECT_EQ(AtomicFile::LoadWithRecovery(File(), IsGood).status, LoadStatus::NoGoodCopy);
  EXPECT_EQ(Raw("data.damaged-1"), "older damage");
  EXPECT_EQ(Raw("data.damaged-2"), "bad");
  EXPECT_EQ(Raw("data.bak.damaged-1"), "worse");
}

}  // namespace
}  // namespace eng
