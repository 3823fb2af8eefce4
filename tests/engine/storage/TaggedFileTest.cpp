/*
 * Tests tagged files, where a writer collects tagged values and Commit merges them into the stored
 * file, and a reader offers a snapshot of it. The process keeps loaded files in a cache, so a test
 * that means to read the disk calls ForgetCache first, and one that leaves it out is checking the
 * cache as well. Many tests go through WriteState and StateOf, which tie every tag to one number
 * so that mixed content is noticed. The damage tests rely on a commit keeping the previous good
 * file as a backup.
 */
#include "engine/storage/TaggedFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "StorageTestSupport.h"
#include "engine/core/Log.h"
#include "engine/storage/TaggedFileReader.h"
#include "engine/storage/TaggedFileWriter.h"

namespace eng {
namespace {

constexpr const char* kName = "slot.dat";

class TaggedFileTest : public test::TempDataDirTest {
 protected:
  // A recognisable state: every tag derives from n.
  static void WriteState(int32_t n) {
    TaggedFileWriter writer(kName);
    writer.Write("Gold", n);
    writer.Write("Name", "state-" + std::to_string(n));
    // The length changes with the state too: state 2 stores {2, 2}, state 3 stores {3, 3, 3} and
    // state 5 stores {5}.
    writer.Write("Levels", std::vector<int32_t>(static_cast<size_t>(n % 4), n));
    ASSERT_TRUE(writer.Commit());
  }
  // Returns the number of the state and checks that the other tags belong to the same one. The
  // reader must hold a state written by WriteState, because the expected name and list are worked
  // out from Gold.
  static int32_t StateOf(const TaggedFileReader& reader) {
    const auto gold = reader.Read<int32_t>("Gold", -1);
    EXPECT_EQ(reader.Read<std::string>("Name", ""), "state-" + std::to_string(gold));
    EXPECT_EQ(reader.Read<std::vector<int32_t>>("Levels", {}), std::vector<int32_t>(static_cast<size_t>(gold % 4), gold));
    return gold;
  }
};

TEST_F(TaggedFileTest, EveryTypeRoundTripsThroughTheFile) {
  {
    TaggedFileWriter writer(kName);
    writer.Write("b", true);
    writer.Write("i", int32_t{-7});
    writer.Write("f", 2.5f);
    // Outside the 32-bit range, so a value cut to an int on the way would not come back equal.
    writer.Write("l", int64_t{-5'000'000'000});
    // A string literal converts to bool more readily than to std::string, so this also checks that
    // it is stored as text; the read into a std::string below would fail otherwise.
    writer.Write("s", "");
    writer.Write("ba", std::vector<bool>{false, true});
    writer.Write("ia", std::vector<int32_t>{});
    writer.Write("fa", std::vector<float>{0.5f});
    writer.Write("la", std::vector<int64_t>{-1, 1});
    writer.Write("sa", std::vector<std::string>{"", "x"});
    writer.Write("st", StatsRecord{9, 8, 7, 6, 5, 4, 3, 2, 1});
    ASSERT_TRUE(writer.Commit());
  }
  TaggedFile::ForgetCache();  // read back from disk, as after a restart
  TaggedFileReader reader(kName);
  EXPECT_EQ(reader.Status(), LoadStatus::Ok);
  EXPECT_EQ(reader.Read("b", false), true);
  EXPECT_EQ(reader.Read("i", int32_t{0}), -7);
  EXPECT_EQ(reader.Read("f", 0.0f), 2.5f);
  EXPECT_EQ(reader.Read("l", int64_t{0}), -5'000'000'000);
  // Starts with other content so that an empty result proves the stored empty string was assigned.
  // The list `ia` below is filled beforehand for the same reason.
  std::string s = "untouched";
  EXPECT_TRUE(reader.TryRead("s", s));
  EXPECT_EQ(s, "");
  EXPECT_EQ(reader.Read<std::vector<bool>>("ba", {}), (std::vector<bool>{false, true}));
  std::vector<int32_t> ia{1, 2};
  EXPECT_TRUE(reader.TryRead("ia", ia));
  EXPECT_TRUE(ia.empty());
  EXPECT_EQ(reader.Read<std::vector<float>>("fa", {}), std::vector<float>{0.5f});
  EXPECT_EQ(reader.Read<std::vector<int64_t>>("la", {}), (std::vector<int64_t>{-1, 1}));
  EXPECT_EQ(reader.Read<std::vector<std::string>>("sa", {}), (std::vector<std::string>{"", "x"}));
  EXPECT_EQ(reader.Read<StatsRecord>("st", {}), (StatsRecord{9, 8, 7, 6, 5, 4, 3, 2, 1}));
}

TEST_F(TaggedFileTest, MissingTagLeavesTheValueQuietly) {
  WriteState(1);
  TaggedFileReader reader(kName);
  // Captures only the lookups, not the loading. An absent tag is expected in normal use and must
  // log nothing.
  LogCapture log;
  int32_t kept = 42;
  EXPECT_FALSE(reader.HasTag("Absent"));
  EXPECT_FALSE(reader.TryRead("Absent", kept));
  EXPECT_EQ(kept, 42);
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(TaggedFileTest, WrongTypeIsAnErrorNotAReinterpretation) {
  {
    TaggedFileWriter writer(kName);
    writer.Write("Gold", int32_t{1065353216});  // the bit pattern of 1.0f
    writer.Write("Flags", std::vector<bool>{true});
    writer.Write("Stats", StatsRecord{});
    ASSERT_TRUE(writer.Commit());
  }
  TaggedFileReader reader(kName);
  LogCapture log;
  float asFloat = -1.0f;
  // A bitwise reading would turn this into 1.0; the variable must instead keep the -1.0 it had.
  EXPECT_FALSE(reader.TryRead("Gold", asFloat));
  EXPECT_EQ(asFloat, -1.0f);
  // Even int to int64, which would lose nothing, counts as a wrong type and gives the default.
  EXPECT_EQ(reader.Read<int64_t>("Gold", 3), 3);
  EXPECT_EQ(reader.Read<std::vector<int32_t>>("Flags", {5}), std::vector<int32_t>{5});
  EXPECT_EQ(reader.Read<std::vector<float>>("Stats", {}), std::vector<float>{});
  // One error for each of the four mismatched reads, in contrast to the silence about a missing
  // tag.
  EXPECT_EQ(log.CountAt(LogLevel::Error), 4);
  EXPECT_TRUE(log.Contains("Tag \"Gold\" in " + PathOf(kName).string() + " holds type int, read as float"));
  EXPECT_EQ(reader.TypeOf("Gold"), TagType::Int);
}

TEST_F(TaggedFileTest, CommitKeepsTheTagsItDidNotWrite) {
  {
    TaggedFileWriter writer(kName);
    writer.Write("Gold", int32_t{10});
    writer.Write("Tutorial", true);
    ASSERT_TRUE(writer.Commit());
  }
  {
    TaggedFileWriter writer(kName);
    // Replaces the type along with the value: Gold was an int in the first commit.
    writer.Write("Gold", "now a string");
    writer.Write("ProgressKills", int32_t{3});
    ASSERT_TRUE(writer.Commit());
  }
  TaggedFile::ForgetCache();
  TaggedFileReader reader(kName);
  // Gold, Tutorial and ProgressKills: the first commit's two tags plus the new one, with Gold
  // replaced and not doubled.
  EXPECT_EQ(reader.Content().Size(), 3u);
  EXPECT_EQ(reader.Read("Tutorial", false), true);
  EXPECT_EQ(reader.Read<std::string>("Gold", ""), "now a string");
  EXPECT_EQ(reader.Read("ProgressKills", int32_t{0}), 3);
}

TEST_F(TaggedFileTest, NothingIsWrittenWithoutCommitAndAWriterCanBeReused) {
  WriteState(1);
  {
    TaggedFileWriter writer(kName);
    // The writer goes out of scope without a commit, and its value must vanish with it.
    writer.Write("Gold", int32_t{99});
  }
  EXPECT_EQ(TaggedFileReader(kName).Read("Gold", int32_t{0}), 1);

  TaggedFileWriter writer(kName);
  writer.Write("Gold", int32_t{2});
  ASSERT_TRUE(writer.Commit());
  // A successful commit empties the list of pending writes, so the second commit below carries
  // only Other and must leave Gold at 2.
  EXPECT_FALSE(writer.HasWrites());
  writer.Write("Other", true);
  ASSERT_TRUE(writer.Commit());
  TaggedFileReader reader(kName);
  EXPECT_EQ(reader.Read("Gold", int32_t{0}), 2);
  EXPECT_TRUE(reader.HasTag("Other"));
}

TEST_F(TaggedFileTest, AReaderIsASnapshotAndNewReadersSeeCommits) {
  WriteState(1);
  TaggedFileReader before(kName);
  WriteState(2);
  // The reader was made before state 2 was committed and must go on showing state 1 as a whole,
  // not a mix of both.
  EXPECT_EQ(StateOf(before), 1);
  EXPECT_EQ(StateOf(TaggedFileReader(kName)), 2);
}

TEST_F(TaggedFileTest, AFileReplacedFromOutsideIsReloaded) {
  WriteState(1);
  // Brings state 1 into the cache, so the last check shows that the replaced file is noticed
  // without a call to ForgetCache.
  EXPECT_EQ(StateOf(TaggedFileReader(kName)), 1);
  // Another process writes state 7: a new file renamed over this one.
  ASSERT_TRUE(DataDirectory::SetCurrent(_dir / "elsewhere"));
  // Writes under the same name in another directory, which gives a valid file that the cached one
  // knows nothing about.
  WriteState(7);
  ASSERT_TRUE(DataDirectory::SetCurrent(_dir));
  std::filesystem::rename(_dir / "elsewhere" / kName, PathOf(kName));
  EXPECT_EQ(StateOf(TaggedFileReader(kName)), 7);
}

TEST_F(TaggedFileTest, ExistsAndCreate) {
  EXPECT_FALSE(TaggedFile::Exists(kName));
  {
    TaggedFileReader reader(kName);
    // Missing is kept apart from NoGoodCopy: here there never was a file, so nothing was lost.
    EXPECT_EQ(reader.Status(), LoadStatus::Missing);
    EXPECT_TRUE(reader.Content().Empty());
  }
  ASSERT_TRUE(TaggedFile::Create(kName));
  EXPECT_TRUE(TaggedFile::Exists(kName));
  EXPECT_EQ(TaggedFileReader(kName).Status(), LoadStatus::Ok);

  WriteState(3);
  ASSERT_TRUE(TaggedFile::Create(kName));  // never replaces what is there
  EXPECT_EQ(StateOf(TaggedFileReader(kName)), 3);

  // Leaves only the backup behind, as if the main file had been lost.
  std::filesystem::rename(PathOf(kName), PathOf(std::string(kName) + ".bak"));
  EXPECT_TRUE(TaggedFile::Exists(kName));  // the last good copy counts
}

TEST_F(TaggedFileTest, RefusedNamesAndTags) {
  LogCapture log;
  EXPECT_FALSE(TaggedFile::Exists("../slot.dat"));
  EXPECT_FALSE(TaggedFile::Create("/tmp/slot.dat"));
  // A refused name is reported as NoGoodCopy and not as Missing, so it cannot pass for a file that
  // has simply not been created yet.
  EXPECT_EQ(TaggedFileReader("../slot.dat").Status(), LoadStatus::NoGoodCopy);
  TaggedFileWriter outside("../slot.dat");
  outside.Write("Gold", int32_t{1});
  EXPECT_FALSE(outside.Commit());
  EXPECT_FALSE(std::filesystem::exists(_dir.Path().parent_path() / "slot.dat"));

  WriteState(1);
  TaggedFileWriter writer(kName);
  // One refused tag fails the whole commit. The valid Gold of 50 written after it must not get
  // through, so the file still says 1.
  writer.Write("", int32_t{1});
  writer.Write("Gold", int32_t{50});
  EXPECT_FALSE(writer.Commit());
  EXPECT_EQ(TaggedFileReader(kName).Read("Gold", int32_t{0}), 1);
  // A lower bound, so a refusal may log more than one message without failing the test.
  EXPECT_GE(log.CountAt(LogLevel::Error), 5);
}

// Damage as a bad disk, a torn copy or a stray program would leave it. The file holds state 2 and
// its last good copy state 1; after the damage the reader must come back with state 1.
TEST_F(TaggedFileTest, DamageFallsBackToTheLastGoodCopy) {
  struct Case {
    const char* what;
    std::string (*damage)(std::string);
  } cases[] = {
      {"flipped byte in the payload", [](std::string b) { b[b.size() / 2] ^= 0x10; return b; }},
      {"flipped byte in the checksum", [](std::string b) { b.back() ^= 0x01; return b; }},
      {"flipped magic", [](std::string b) { b[0] ^= 0x20; return b; }},
      {"truncated to half", [](std::string b) { return b.substr(0, b.size() / 2); }},
      {"truncated by one byte", [](std::string b) { return b.substr(0, b.size() - 1); }},
      {"emptied", [](std::string) { return std::string(); }},
      {"trailing garbage", [](std::string b) { return b + "xyz"; }},
      {"another kind of file", [](std::string) { return std::string("KFKV\1\0\0\0\0\0\0\0\0\0\0\0", 16); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Removes the backup and the damaged copies of the case before, so every case starts alike and
    // its kept copy is number 1 again.
    std::filesystem::remove_all(_dir);
    ASSERT_TRUE(DataDirectory::SetCurrent(_dir));
    // The cache would otherwise still hold the previous case's file, which has just been deleted.
    TaggedFile::ForgetCache();
    WriteState(1);
    // The second commit makes the file of state 1 the backup. Without it there would be nothing to
    // recover.
    WriteState(2);
    const std::string damaged = c.damage(test::ReadRaw(PathOf(kName)));
    test::WriteRaw(PathOf(kName), damaged);
    TaggedFile::ForgetCache();  // as after a restart

    LogCapture log;
    TaggedFileReader reader(kName);
    EXPECT_EQ(reader.Status(), LoadStatus::RestoredFromBackup);
    EXPECT_EQ(StateOf(reader), 1);
    EXPECT_TRUE(log.Contains("Damaged file " + PathOf(kName).string()));
    // The damaged bytes survive unchanged beside the restored file, so they can still be examined.
    EXPECT_EQ(test::ReadRaw(PathOf("slot.dat.damaged-1")), damaged);

    // The good copy is back in place, and saving goes on normally from it.
    const std::string restored = test::ReadRaw(PathOf(kName));
    TaggedFile::ForgetCache();
    EXPECT_EQ(StateOf(TaggedFileReader(kName)), 1);
    WriteState(3);
    TaggedFile::ForgetCache();
    EXPECT_EQ(StateOf(TaggedFileReader(kName)), 3);
    // The commit of state 3 must have made the restored file its backup, byte for byte, and not
    // the damaged one.
    EXPECT_EQ(test::ReadRaw(PathOf("slot.dat.bak")), restored);
  }
}

TEST_F(TaggedFileTest, WithNoGoodCopyTheReaderStartsEmptyAndSaysSo) {
  WriteState(1);
  WriteState(2);
  // Both the file and its backup are ruined, so no source for recovery is left.
  test::WriteRaw(PathOf(kName), "junk");
  test::WriteRaw(PathOf("slot.dat.bak"), "more junk");
  TaggedFile::ForgetCache();

  LogCapture log;
  {
    TaggedFileReader reader(kName);
    EXPECT_EQ(reader.Status(), LoadStatus::NoGoodCopy);
    EXPECT_TRUE(reader.Content().Empty());
  }
  EXPECT_TRUE(log.Contains("No good copy of " + PathOf(kName).string() + " is left; starting empty"));
  // Each of the two bad files is set aside under its own name, so the backup's bytes are not lost
  // either.
  EXPECT_EQ(test::ReadRaw(PathOf("slot.dat.damaged-1")), "junk");
  EXPECT_EQ(test::ReadRaw(PathOf("slot.dat.bak.damaged-1")), "more junk");
  // The loss must stay visible to readers that come later, and not turn into Missing once the bad
  // files have been moved away.
  EXPECT_EQ(TaggedFileReader(kName).Status(), LoadStatus::NoGoodCopy);  // still says so

  // A successful commit ends that condition: the new file is good, and the status returns to Ok.
  WriteState(5);
  TaggedFileReader after(kName);
  EXPECT_EQ(after.Status(), LoadStatus::Ok);
  EXPECT_EQ(StateOf(after), 5);
}

TEST_F(TaggedFileTest, ACommitOverADamagedFileKeepsTheGoodBackup) {
  WriteState(1);
  WriteState(2);
  // Damaged between two saves: the next commit must recover first and must not make the
  // damaged bytes the last good copy.
  test::WriteRaw(PathOf(kName), "junk");
  LogCapture log;
  // No ForgetCache comes before this, so the commit itself has to notice that the file on disk is
  // no longer the one it knows.
  WriteState(3);
  EXPECT_EQ(test::ReadRaw(PathOf("slot.dat.damaged-1")), "junk");
  TaggedFile::ForgetCache();
  EXPECT_EQ(StateOf(TaggedFileReader(kName)), 3);
  // With the main file gone, the next reader has to load the backup, which shows what the commit
  // left there.
  std::filesystem::remove(PathOf(kName));
  TaggedFile::ForgetCache();
  // State 1 and not 2: the only bytes of state 2 were overwritten with junk, so the commit of
  // state 3 started from the recovered state 1 and kept that as the backup.
  EXPECT_EQ(StateOf(TaggedFileReader(kName)), 1);
}

}  // namespace
}  // namespace eng
