/*
 * Checks a service that keeps achievement progress in a file of the current data directory. A case
 * reports a percentage for an id, and the service raises the stored value, fires its unlock event
 * and tells a callback whether the report was kept. A second service built over the same directory
 * stands for a restart, so what it returns has been through the file. Other cases damage or block
 * that file to see what survives.
 */
#include "engine/platform/AchievementsService.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/storage/DataDirectory.h"
#include "support/TempDataDir.h"

namespace eng {
namespace {

class AchievementsServiceTest : public ::testing::Test {
 protected:
  // The services are built without a path, so the temporary directory has to be current before a
  // case constructs one. A failed assertion here keeps the case body from running.
  void SetUp() override {
    ASSERT_TRUE(_dir.MakeCurrent());
  }
  std::filesystem::path File() const { return _dir / AchievementsService::kDefaultName; }

  eng::test::TempDataDir _dir{"kf-achievements"};
};

TEST_F(AchievementsServiceTest, ProgressSurvivesARestartExactly) {
  // A third has no exact decimal form, so a save that rounded to a few digits would break the
  // exact comparison after the restart.
  const double third = 100.0 / 3.0;
  {
    AchievementsService service;
    EXPECT_EQ(service.Status(), LoadStatus::Missing);
    // Starts empty, so the check for true also fails when the callback has not run by the time
    // ReportProgress returns.
    std::optional<bool> answer;
    service.ReportProgress("kills", third, [&](bool ok) { answer = ok; });
    EXPECT_EQ(answer, true);
    service.ReportProgress("boss", 100);
  }
  AchievementsService restarted;
  EXPECT_EQ(restarted.Status(), LoadStatus::Ok);
  EXPECT_EQ(restarted.Progress("kills"), third);  // bit for bit
  EXPECT_FALSE(restarted.IsUnlocked("kills"));
  EXPECT_TRUE(restarted.IsUnlocked("boss"));
  EXPECT_EQ(restarted.Progress("never"), 0.0);
  // The order is by id, not by time of report: "kills" was reported first but comes second.
  const auto entries = restarted.Entries();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].id, "boss");
  EXPECT_TRUE(entries[0].unlocked);
  EXPECT_EQ(entries[1].id, "kills");
}

TEST_F(AchievementsServiceTest, UnlocksOnceAtTheThresholdAndNeverGoesBack) {
  AchievementsService service;
  std::vector<std::string> unlocked;
  service.OnUnlocked.Subscribe([&](const std::string& id) { unlocked.push_back(id); });
  // (reported, stored afterwards, unlocks so far)
  struct Step { double report; double stored; size_t unlocks; };
  // The rows share one service, so their order matters: 20 leaves the 40 from the row before, and
  // 250 is held at 100.
  const Step steps[] = {
      {40, 40, 0}, {20, 40, 0},      // a lower report changes nothing
      {99.9, 99.9, 0}, {100, 100, 1},
      {100, 100, 1}, {250, 100, 1},  // again, and above 100: still one unlock
      {0, 100, 1},
  };
  for (const Step& s : steps) {
    // Reset for each row, so a callback that does not run counts as a failure. A report that
    // raises nothing is still answered with true.
    bool ok = false;
    service.ReportProgress("depth", s.report, [&](bool r) { ok = r; });
    EXPECT_TRUE(ok) << s.report;
    EXPECT_EQ(service.Progress("depth"), s.stored) << s.report;
    EXPECT_EQ(unlocked.size(), s.unlocks) << s.report;
  }
  EXPECT_EQ(unlocked.front(), "depth");

  // A restart does not unlock it a second time either.
  AchievementsService restarted;
  // This handler adds to the same list as the first one, so a repeated unlock from the new service
  // would make its size 2.
  restarted.OnUnlocked.Subscribe([&](const std::string& id) { unlocked.push_back(id); });
  restarted.ReportProgress("depth", 100);
  EXPECT_EQ(unlocked.size(), 1u);
}

TEST_F(AchievementsServiceTest, ReportAboveOneHundredUnlocksAndNegativeClampsToZero) {
  AchievementsService service;
  int unlocks = 0;
  service.OnUnlocked.Subscribe([&](const std::string&) { ++unlocks; });
  service.ReportProgress("a", 1e9);
  service.ReportProgress("b", -5);
  EXPECT_EQ(service.Progress("a"), 100.0);
  EXPECT_EQ(unlocks, 1);
  EXPECT_EQ(service.Progress("b"), 0.0);
  EXPECT_FALSE(service.IsUnlocked("b"));
}

TEST_F(AchievementsServiceTest, RefusesBadReports) {
  AchievementsService service;
  LogCapture log;
  // One row per reason to refuse: an empty id, a line break in the id, a tab in the id, and a
  // value that is not a number. Each row logs one warning, which gives the four counted below.
  const std::pair<std::string, double> bad[] = {
      {"", 10}, {"line\nbreak", 10}, {"tab\tid", 10}, {"nan", NAN},
  };
  for (const auto& [id, value] : bad) {
    std::optional<bool> answer;
    service.ReportProgress(id, value, [&](bool ok) { answer = ok; });
    EXPECT_EQ(answer, false) << id;
  }
  EXPECT_TRUE(service.Entries().empty());
  EXPECT_EQ(log.CountAt(LogLevel::Warning), 4);
  // A refused report does not even create the file.
  EXPECT_FALSE(std::filesystem::exists(File()));
}

TEST_F(AchievementsServiceTest, DamagedRecordFallsBackToTheLastGoodCopy) {
  {
    AchievementsService service;
    service.ReportProgress("kills", 10);
    service.ReportProgress("kills", 20);  // the 10 % copy becomes the backup
  }
  { std::ofstream(File(), std::ios::binary | std::ios::trunc) << "garbage"; }
  LogCapture log;
  AchievementsService restarted;
  EXPECT_EQ(restarted.Status(), LoadStatus::RestoredFromBackup);
  // The value 20 was in the damaged file, so the last rise is lost and progress steps back to 10.
  EXPECT_EQ(restarted.Progress("kills"), 10.0);
  // The damaged file is kept aside, not overwritten.
  EXPECT_TRUE(std::filesystem::exists(_dir / (std::string(AchievementsService::kDefaultName) + ".damaged-1")));
}

TEST_F(AchievementsServiceTest, FailedSaveIsReportedAndRetried) {
  AchievementsService service;
  // This save has to succeed before the folder is put in the way, so that only the next one fails.
  service.ReportProgress("kills", 10);
  // A folder where the temporary file must go makes the next write fail.
  std::filesystem::create_directory(_dir / (std::string(AchievementsService::kDefaultName) + ".tmp"));
  LogCapture log;
  std::optional<bool> answer;
  service.ReportProgress("kills", 30, [&](bool ok) { answer = ok; });
  EXPECT_EQ(answer, false);
  // The rise is kept in memory although the callback was told false; the next report can then save
  // it.
  EXPECT_EQ(service.Progress("kills"), 30.0);

  std::filesystem::remove(_dir / (std::string(AchievementsService::kDefaultName) + ".tmp"));
  service.ReportProgress("kills", 5, [&](bool ok) { answer = ok; });  // no rise, but saves the 30
  EXPECT_EQ(answer, true);
  // The first service is still alive and holds 30 in memory, so a fresh one is used to show that
  // the file has it too.
  EXPECT_EQ(AchievementsService().Progress("kills"), 30.0);
}

TEST_F(AchievementsServiceTest, ShowScreenNeedsAListener) {
  AchievementsService service;
  LogCapture log;
  // The result tells whether anyone was subscribed to show the screen; with no listener a line is
  // logged instead.
  EXPECT_FALSE(service.ShowAchievementsScreen());
  EXPECT_TRUE(log.Contains("No achievements screen"));
  int shown = 0;
  service.OnShowScreen.Subscribe([&] { ++shown; });
  EXPECT_TRUE(service.ShowAchievementsScreen());
  EXPECT_EQ(shown, 1);
}

TEST_F(AchievementsServiceTest, InstanceFollowsTheDataDirectory) {
  AchievementsService::Instance().ReportProgress("x", 50);
  // Switching the directory must be enough to change what Instance() answers: 0 in the new
  // directory, and 50 again after going back.
  const test::TempDataDir second{"kf-achievements"};
  ASSERT_TRUE(second.MakeCurrent());
  EXPECT_EQ(AchievementsService::Instance().Progress("x"), 0.0);
  ASSERT_TRUE(_dir.MakeCurrent());
  EXPECT_EQ(AchievementsService::Instance().Progress("x"), 50.0);
}

}  // namespace
}  // namespace eng
