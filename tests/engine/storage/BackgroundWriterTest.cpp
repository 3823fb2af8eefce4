/*
 * Tests the writer that runs queued file jobs on its own thread, first with plain callbacks and
 * then through tagged file commits. The writer is one shared instance, so each test calls Finish
 * before it looks at results and takes the failures it caused, leaving none for the next test.
 * Between commit and disk write, readers are expected to see the committed values from memory.
 */
#include <gtest/gtest.h>

#include <future>
#include <vector>

#include "StorageTestSupport.h"
#include "engine/core/Log.h"
#include "engine/storage/BackgroundWriter.h"
#include "engine/storage/TaggedFileReader.h"
#include "engine/storage/TaggedFileWriter.h"

namespace eng {
namespace {

using BackgroundWriterTest = test::TempDataDirTest;

TEST_F(BackgroundWriterTest, AWaitingJobForAFileIsReplacedByTheNewestAndFailuresAreReportedOnce) {
  BackgroundWriter& writer = BackgroundWriter::Instance();
  std::promise<void> release;
  // A shared_future can be copied into the job's lambda; a plain future can only be moved.
  std::shared_future<void> released = release.get_future().share();
  std::vector<int> ran;
  writer.Queue("busy", [released] {
    released.wait();  // holds the thread while the others queue up
    return true;
  });
  // Jobs 1 and 2 are replaced while "busy" blocks the thread. Job 3 survives and returns false,
  // which makes "same" the one failure.
  for (int i = 1; i <= 3; ++i)
    writer.Queue("same", [&ran, i] {
      ran.push_back(i);
      return i != 3;
    });
  writer.Queue("other", [&ran] {
    ran.push_back(10);
    return true;
  });
  release.set_value();
  // The jobs fill `ran` without a lock, so it may be read only after this returns.
  writer.Finish();
  EXPECT_EQ(ran, (std::vector<int>{3, 10})) << "only the newest job of a file runs, in queue order";
  EXPECT_EQ(writer.TakeFailures(), std::vector<std::filesystem::path>{"same"});
  EXPECT_TRUE(writer.TakeFailures().empty());
  // A later success of the file clears its failure.
  writer.Queue("same", [] { return false; });
  // Without this wait the succeeding job could replace the failing one before it ran, and no
  // failure would ever be there to clear.
  writer.Finish();
  writer.Queue("same", [] { return true; });
  writer.Finish();
  EXPECT_TRUE(writer.TakeFailures().empty());
}

TEST_F(BackgroundWriterTest, ReadersSeeABackgroundCommitAtOnceAndAFailedOneUntilItIsWritten) {
  TaggedFileWriter first("slot.dat");
  first.Write("Gold", int32_t{5});
  ASSERT_TRUE(first.CommitInBackground());
  EXPECT_EQ(TaggedFileReader("slot.dat").Read<int32_t>("Gold", 0), 5);
  BackgroundWriter::Instance().Finish();
  std::filesystem::create_directory(PathOf("slot.dat.tmp"));  // the next write fails
  TaggedFileWriter second("slot.dat");
  second.Write("Keys", int32_t{2});
  {
    LogCapture log;
    // Returns true although the write is going to fail: the commit only hands the job over, and
    // the failure shows up later in the log and in TakeFailures.
    ASSERT_TRUE(second.CommitInBackground());
    BackgroundWriter::Instance().Finish();
    EXPECT_GE(log.CountAt(LogLevel::Error), 1);
  }
  EXPECT_EQ(BackgroundWriter::Instance().TakeFailures().size(), 1u);
  const TaggedFileReader process("slot.dat");
  EXPECT_EQ(process.Read<int32_t>("Keys", 0), 2) << "the process keeps what it wrote";
  EXPECT_EQ(process.Read<int32_t>("Gold", 0), 5);
  // The next commit writes all of it, the failed tags included.
  std::filesystem::remove(PathOf("slot.dat.tmp"));
  TaggedFileWriter third("slot.dat");
  // This writer has no tags of its own, so Keys can reach the disk only from what the process
  // still remembers.
  ASSERT_TRUE(third.CommitInBackground());
  // Drops the remembered content, so the checks below see what is really on disk.
  TaggedFile::ForgetCache();
  const TaggedFileReader disk("slot.dat");
  EXPECT_EQ(disk.Read<int32_t>("Keys", 0), 2);
  EXPECT_EQ(disk.Read<int32_t>("Gold", 0), 5);
  EXPECT_TRUE(BackgroundWriter::Instance().TakeFailures().empty());
}

}  // namespace
}  // namespace eng
