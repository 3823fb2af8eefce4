/*
 * Runs game events through achievement rules and checks what reaches the achievements service. A
 * tracker raises the events, a rule asset turns them into a percentage, and the catalogue
 * translates the rule's entry index into the id under which the service stores that percentage.
 * The tests drive the tracker's Notify methods and read the outcome from the service singleton,
 * the rule's own count and the "Reporting progress: " log lines. Rules and catalogue are shared
 * assets that outlast a tracker, so several tests destroy one tracker and start another on the
 * same rule. The last test loads the shipped content in place of the hand-built catalogue.
 */
#include "core/CoreTypes.h"
#include "engine/assets/Asset.h"
#include "engine/core/Log.h"
#include "engine/platform/AchievementsService.h"
#include "progression/AchievementsManager.h"
#include "progression/AchievementsTracker.h"
#include "progression/CountAchievementAsset.h"
#include "progression/DungeonLevelAchievementAsset.h"
#include "ProgressionTestSupport.h"

#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace Bravik::Achievements;
using Counted = CountAchievementAsset::counted;

class AchievementsTest : public progression_test::ProgressionTest {
 protected:
  void SetUp() override {
    ProgressionTest::SetUp();
    // Rules refer to these entries by position: 0 is the level rule's, 1 the kills, 2 the gold and
    // 3 the boss rooms. Reordering them breaks the indexes passed to Counter and LevelRule.
    _catalogue._achievements = {{"Deep", "test.deep"}, {"Killer", "test.kills"}, {"Rich", "test.gold"},
                                {"Bosses", "test.bosses"}};
  }

  // A tracker with `rules`, started by one frame.
  AchievementsTracker& MakeTracker(std::vector<const AchievementAsset*> rules) {
    eng::SceneObject& object = scene().CreateObject("Achievements");
    // The object stays inactive until the manager and the rules are assigned, so the tracker does
    // not start with an empty set.
    object.SetActive(false);
    auto& tracker = object.AddComponent<AchievementsTracker>();
    tracker._manager = eng::AssetRef<AchievementsManager>(&_catalogue);
    for (const AchievementAsset* rule : rules) tracker._achievements.emplace_back(rule);
    object.SetActive(true);
    Frames(1);
    return tracker;
  }

  // Rules live in the fixture: they must outlive the trackers, which end in TearDown.
  const CountAchievementAsset& Counter(int32_t entry, Counted counted, int32_t count) {
    CountAchievementAsset& rule = _counters.emplace_back();
    rule._achievement = entry;
    rule._counted = counted;
    rule._count = count;
    return rule;
  }
  const DungeonLevelAchievementAsset& LevelRule(int32_t entry, int32_t dungeonLevel) {
    DungeonLevelAchievementAsset& rule = _levels.emplace_back();
    rule._achievement = entry;
    rule._dungeonLevel = dungeonLevel;
    return rule;
  }

  static double Stored(const char* id) { return eng::AchievementsService::Instance().Progress(id); }

  AchievementsManager _catalogue;
  // A deque keeps its elements in place when emplace_back adds more. In a vector, growth would
  // move the rules and leave the references from Counter, and the pointers given to trackers,
  // dangling.
  std::deque<CountAchievementAsset> _counters;
  std::deque<DungeonLevelAchievementAsset> _levels;
};

TEST_F(AchievementsTest, DungeonLevelRuleCompletesOnlyOneLevelPastItsValueAndReportsEachTime) {
  const DungeonLevelAchievementAsset& rule = LevelRule(0, 4);
  AchievementsTracker& tracker = MakeTracker({&rule});
  eng::LogCapture log;
  // The rule's value is 4, so the level that completes it is exactly 5; both neighbours, 4 and 6,
  // are in the list to show that neither "at least" nor "equal to the value" is the test.
  for (int32_t level : {0, 1, 3, 4, 6, 7, 50}) tracker.NotifyLevelGenerated(level);
  EXPECT_FALSE(log.Contains("Reporting progress: "));
  EXPECT_EQ(Stored("test.deep"), 0.0);

  tracker.NotifyLevelGenerated(5);
  EXPECT_TRUE(eng::AchievementsService::Instance().IsUnlocked("test.deep"));
  tracker.NotifyLevelGenerated(5);  // the same level again reports again
  int reports = 0;
  // The comparison is with the whole line, and a true result adds 1 to the count.
  for (const auto& line : log.Lines()) reports += line.text == "Reporting progress: Deep";
  EXPECT_EQ(reports, 2);
}

TEST_F(AchievementsTest, CountsAccumulateAcrossScenesAndARestartAndStopAtCompletion) {
  const CountAchievementAsset& kills = Counter(1, Counted::kills, 3);
  {
    AchievementsTracker& tracker = MakeTracker({&kills});
    tracker.NotifyKill();
    EXPECT_DOUBLE_EQ(Stored("test.kills"), 100.0 / 3);
    // The extra frame lets the destruction take effect before a second tracker is made for the
    // same rule.
    eng::Destroy(tracker.Owner());
    Frames(1);
  }
  // What the service wrote is what a fresh start reads back.
  EXPECT_DOUBLE_EQ(eng::AchievementsService().Progress("test.kills"), 100.0 / 3);

  AchievementsTracker& tracker = MakeTracker({&kills});
  std::vector<std::string> unlocked;
  eng::AchievementsService::Instance().OnUnlocked.Subscribe([&](const std::string& id) { unlocked.push_back(id); });
  tracker.NotifyKill();
  // One kill under the first tracker and one under this one: the count continues at 1 instead of
  // starting again from zero.
  EXPECT_EQ(kills.Count(), 2);
  tracker.NotifyKill();
  EXPECT_EQ(Stored("test.kills"), 100.0);
  eng::LogCapture log;
  tracker.NotifyKill();  // complete: nothing more is reported
  EXPECT_FALSE(log.Contains("Reporting progress: "));
  // The third kill unlocks the achievement, and the fourth must not raise the event again.
  EXPECT_EQ(unlocked, std::vector<std::string>{"test.kills"});
}

TEST_F(AchievementsTest, EachCountedKindListensToItsOwnEvent) {
  const CountAchievementAsset& kills = Counter(1, Counted::kills, 10);
  const CountAchievementAsset& gold = Counter(2, Counted::goldEarned, 100);
  const CountAchievementAsset& bosses = Counter(3, Counted::bossRooms, 2);
  AchievementsTracker& tracker = MakeTracker({&kills, &gold, &bosses});
  tracker.NotifyGoldChanged(30);
  tracker.NotifyGoldChanged(-50);  // spending is not earning
  tracker.NotifyGoldChanged(0);
  tracker.NotifyBossRoomFinished();
  struct Case { const char* id; double percent; };
  // Gold stands at 30 of 100, since -50 and 0 add nothing; one boss room of 2 is 50 percent; no
  // kill was raised, so that rule stays at 0.
  for (const Case& c : {Case{"test.kills", 0}, Case{"test.gold", 30}, Case{"test.bosses", 50}})
    EXPECT_DOUBLE_EQ(Stored(c.id), c.percent) << c.id;

  // 30 + 500 would be 530, but the count is held at its target of 100.
  tracker.NotifyGoldChanged(500);  // overshoot completes exactly
  EXPECT_EQ(Stored("test.gold"), 100.0);
  EXPECT_EQ(gold.Count(), 100);
}

TEST_F(AchievementsTest, RulesAreSetUpOnceAndTakenDownWithTheTracker) {
  const CountAchievementAsset& kills = Counter(1, Counted::kills, 10);
  // The null entry stands for an empty slot in the rule list, which set-up has to step over.
  AchievementsTracker& tracker = MakeTracker({&kills, nullptr});
  // Starting the tracker already set the rules up. A second subscription here would make the one
  // kill below count as 2.
  tracker.SetupRules();  // a listener asking again changes nothing
  tracker.NotifyKill();
  EXPECT_EQ(kills.Count(), 1);
  EXPECT_EQ(AchievementsTracker::Instance(), &tracker);

  eng::Destroy(tracker.Owner());
  Frames(1);
  EXPECT_EQ(AchievementsTracker::Instance(), nullptr);
  // The next scene's tracker sets the same shared rule up again, once.
  AchievementsTracker& next = MakeTracker({&kills});
  // The rule object is the same one as before, so a subscription repeated on it would show up as a
  // second subscriber.
  EXPECT_EQ(next.OnKill.SubscriberCount(), 1u);
  next.NotifyKill();
  EXPECT_EQ(kills.Count(), 2);
}

TEST_F(AchievementsTest, BadCatalogueIndexOrMissingTrackerReportsNothing) {
  eng::LogCapture log;
  // The optional tells a callback that answered false from one that was not called.
  std::optional<bool> answer;
  _catalogue.ReportProgress(7, 100, [&](bool ok) { answer = ok; });
  EXPECT_EQ(answer, false);
  EXPECT_EQ(_catalogue.CurrentProgress(-1), -1.0);

  DungeonLevelAchievementAsset rule;
  rule.Progress();  // no tracker in the scene
  // Three calls were made above but two errors are expected, so at least one of them fails without
  // logging an error.
  EXPECT_EQ(log.CountAt(eng::LogLevel::Error), 2);
  EXPECT_TRUE(eng::AchievementsService::Instance().Entries().empty());

  // Entry 9 lies outside the four-entry catalogue: the kill reaches the rule, but nothing may be
  // stored for it.
  const CountAchievementAsset& outside = Counter(9, Counted::kills, 5);
  AchievementsTracker& tracker = MakeTracker({&outside});
  tracker.NotifyKill();
  EXPECT_TRUE(eng::AchievementsService::Instance().Entries().empty());
}

TEST_F(AchievementsTest, ShippedSetLoadsAndEveryRuleNamesACatalogueEntry) {
  // The types are registered before the loads, so that the JSON assets can be created as their own
  // classes.
  RegisterCoreTypes();
  eng::Assets::SetRoot(std::string(KF_SOURCE_DIR) + "/content");
  const auto* catalogue = eng::Assets::Load<AchievementsManager>("achievements/catalogue.json");
  ASSERT_NE(catalogue, nullptr);
  const auto names = catalogue->GetAchievementNames();
  ASSERT_GE(names.size(), 10u);
  EXPECT_EQ(names[0], catalogue->_achievements[0].Name());

  const eng::Template* tracker = eng::Assets::LoadTemplate("achievements/tracker.json");
  ASSERT_NE(tracker, nullptr);
  std::vector<bool> used(names.size(), false);
  int kinds[2] = {0, 0};
  for (const char* file : {"depth-3", "depth-5", "depth-10", "kills-10", "kills-100", "kills-1000", "bosses-1",
                           "bosses-10", "gold-500", "gold-10000"}) {
    const auto* rule = eng::Assets::Load<AchievementAsset>(std::string("achievements/") + file + ".json");
    ASSERT_NE(rule, nullptr) << file;
    ASSERT_NE(catalogue->Find(rule->_achievement), nullptr) << file;
    // The index is usable here because the Find assertion above has already shown that the entry
    // exists. The flags catch two rules pointing at one achievement.
    EXPECT_FALSE(used[static_cast<size_t>(rule->_achievement)]) << file << " shares its entry";
    used[static_cast<size_t>(rule->_achievement)] = true;
    // Slot 1 counts the counting rules and slot 0 the others, so both kinds must be present in the
    // shipped set.
    ++kinds[dynamic_cast<const CountAchievementAsset*>(rule) ? 1 : 0];
  }
  EXPECT_GT(kinds[0], 0);
  EXPECT_GT(kinds[1], 0);
  EXPECT_TRUE(eng::Assets::Errors().empty()) << eng::Assets::Errors().front();
  eng::Assets::Clear();
}

}  // namespace
