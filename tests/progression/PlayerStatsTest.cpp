/*
 * Checks a player's experience, skill points, skills, gold and purchases against a fake catalogue
 * that supplies the curve, skills and prices. The first group looks at the stats object alone and
 * compares its events, recorded as lines of text, in their exact order. The second group adds a
 * live save manager and follows each change from the stats into the saved player data and on to
 * the disk. There the save window matters: a change made while no window runs is written at once,
 * and later ones wait for the window to end.
 */
#include "FakeCatalogue.h"
#include "ProgressionTestSupport.h"

#include "engine/core/Log.h"
#include "progression/PlayerStats.h"

#include <string>
#include <vector>

namespace progression_test {
namespace {

using skillState = PlayerStats::skillState;
using skillType = PlayerStats::skillType;

// Records every PlayerStats event as one line.
struct Events {
  // The handlers keep a pointer to this object, so it must stay at its address for as long as the
  // stats can raise an event.
  explicit Events(PlayerStats& stats) {
    // The event passes the new value first and the old one second, while the recorded line reads
    // old to new.
    stats.OnExperience.Subscribe([this](int32_t now, int32_t before) {
      lines.push_back("xp " + std::to_string(before) + "->" + std::to_string(now));
    });
    stats.OnLevelUp.Subscribe([this](int32_t levels) { lines.push_back("levelup " + std::to_string(levels)); });
    stats.OnSkillPointsChange.Subscribe([this] { lines.push_back("points"); });
    stats.OnUnlockSkill.Subscribe([this] { lines.push_back("unlock"); });
    stats.OnOwnSkill.Subscribe([this] { lines.push_back("own"); });
    stats.OnAddGold.Subscribe([this](int32_t gold) { lines.push_back("gold " + std::to_string(gold)); });
  }
  std::vector<std::string> lines;
};

class PlayerStatsTest : public ProgressionTest {
 protected:
  // Skill 0 is active, skills 1 and 2 are passive. Hero prices go by index, and upgrade 0 has two
  // steps while upgrade 1 has none, which gives the purchase tests an upgrade that cannot be
  // bought at all.
  PlayerStatsTest() {
    catalogue.skills = {{"Fireball", skillType::Active}, {"Thick skin", skillType::Passive},
                        {"Vampire", skillType::Passive}};
    catalogue.characterPrices = {0, 300, 500};
    catalogue.upgradeCosts = {{50, 100}, {}};
  }
  FakeCatalogue catalogue;
};

TEST_F(PlayerStatsTest, ExperienceGrantsLevelsAndPointsOncePerCall) {
  struct Case {
    int32_t start, amount;
    int32_t levels, points, shownLevel;
    std::vector<std::string> events;
  };
  // Going from 0 to 250 passes the thresholds 100 and 210 in one call, which raises a single
  // level-up event carrying 2 instead of two events. The order is fixed as well: experience, then
  // points, then level-up.
  const Case cases[] = {
      {0, 100, 1, 1, 2, {"xp 0->100", "points", "levelup 1"}},
      {0, 250, 2, 2, 3, {"xp 0->250", "points", "levelup 2"}},
      {330, 140, 0, 0, 5, {"xp 330->470"}},  // the last threshold (460) gains nothing
      {100, 5, 0, 0, 2, {"xp 100->105"}},
  };
  for (const Case& c : cases) {
    PlayerStats stats(0, 0, &catalogue);
    // Set before the recorder is attached, so the event of this call stays out of the lines
    // compared below.
    stats.SetExperience(c.start);
    Events events(stats);
    stats.AddExperience(c.amount);
    EXPECT_EQ(stats.SkillPoints(), c.points) << c.start << " + " << c.amount;
    EXPECT_EQ(events.lines, c.events) << c.start << " + " << c.amount;
    // The shown level is the rounded-down level plus one. At 470 that is 4 + 1 = 5, although the
    // step from 330 gained no level.
    EXPECT_EQ(catalogue.curve.GetLevelByExperience(stats.Experience(), LevelProgress::levelRound::Floor, true) + 1,
              c.shownLevel);
  }
}

TEST_F(PlayerStatsTest, PointsPerLevelComeFromTheSettings) {
  catalogue.pointsPerLevel = 3;
  PlayerStats stats(0, 0, &catalogue);
  stats.AddExperience(250);
  // 250 experience passes two thresholds, and 2 levels times 3 points gives 6.
  EXPECT_EQ(stats.SkillPoints(), 6);
  EXPECT_EQ(stats.Level(), 3);  // Ceiling: E(3) = 330 is the first threshold at or above 250
}

TEST_F(PlayerStatsTest, SetExperienceAndPointsRaiseButGrantNothing) {
  PlayerStats stats(0, 0, &catalogue);
  Events events(stats);
  stats.SetExperience(400);
  stats.SetSkillPoints(2);
  stats.ResetExperience();
  EXPECT_EQ(stats.Experience(), 0);
  EXPECT_EQ(stats.SkillPoints(), 2);
  // SetExperience passes the new value for both arguments, so no gain is visible to listeners.
  // ResetExperience adds no line at all.
  EXPECT_EQ(events.lines, (std::vector<std::string>{"xp 400->400", "points"}));
}

TEST_F(PlayerStatsTest, UnlockingNeedsAPointButDoesNotSpendIt) {
  PlayerStats stats(0, 0, &catalogue);
  // The states are sized from the catalogue on construction, one for each of its three skills.
  ASSERT_EQ(stats.SkillStates().size(), 3u);
  Events events(stats);
  // There are no points yet, so the refusal must come before the passive skill is handed to the
  // hero.
  stats.UnlockSkill(1);
  EXPECT_FALSE(stats.SkillIsUnlocked(1));
  EXPECT_TRUE(catalogue.given.empty());

  stats.SetSkillPoints(1);
  eng::LogCapture log;
  stats.UnlockSkill(1);  // passive: given to the hero at once
  stats.UnlockSkill(0);  // active: only unlocked
  EXPECT_TRUE(stats.SkillIsUnlocked(1));
  EXPECT_FALSE(stats.SkillIsOwned(1));
  // One point was enough to unlock two skills, because unlocking only asks for a point and leaves
  // it in place.
  EXPECT_EQ(stats.SkillPoints(), 1);
  EXPECT_EQ(catalogue.given, (std::vector<int32_t>{1}));
  EXPECT_TRUE(log.Contains("Unlocking skill No. 1: Thick skin"));
  EXPECT_EQ(events.lines, (std::vector<std::string>{"points", "unlock", "unlock"}));

  // These indices lie just outside the valid range of 0 to 2, and both the change and the query
  // must accept them without effect.
  for (int32_t bad : {-1, 3}) {
    stats.UnlockSkill(bad);
    EXPECT_FALSE(stats.SkillIsUnlocked(bad));
  }
}

TEST_F(PlayerStatsTest, OwningSpendsOnePointOnce) {
  PlayerStats stats(0, 0, &catalogue);
  stats.SetSkillPoints(2);
  Events events(stats);
  EXPECT_TRUE(stats.OwnSkill(2));  // straight from Locked
  EXPECT_TRUE(stats.SkillIsOwned(2));
  EXPECT_EQ(stats.SkillPoints(), 1);
  EXPECT_FALSE(stats.OwnSkill(2));
  EXPECT_EQ(stats.SkillPoints(), 1);
  EXPECT_FALSE(stats.OwnSkill(-1));
  // Three calls leave one pair of lines: refused calls are silent, and the ownership event comes
  // before the change of points.
  EXPECT_EQ(events.lines, (std::vector<std::string>{"own", "points"}));

  // Unlocking an owned skill changes nothing (a passive one is still handed over; the hero ignores repeats).
  stats.UnlockSkill(2);
  EXPECT_TRUE(stats.SkillIsOwned(2));

  // Skill 0 is still locked here, so the lack of points is the only thing that can refuse it.
  stats.SetSkillPoints(0);
  eng::LogCapture log;
  EXPECT_FALSE(stats.OwnSkill(0));
  EXPECT_TRUE(log.Contains("Not enough skill points"));
}

TEST_F(PlayerStatsTest, UnlockedSkillsByType) {
  eng::LogCapture quiet;
  PlayerStats stats(0, 0, &catalogue);
  stats.SetSkillPoints(5);
  stats.UnlockSkill(2);
  stats.OwnSkill(0);
  stats.UnlockSkill(1);
  // The list is in index order although skill 2 was unlocked before skill 1. An owned skill counts
  // as unlocked too, which is why skill 0 is found below.
  EXPECT_EQ(stats.GetAllUnlockedSkillsByType(skillType::Passive), (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(stats.GetUnlockedSkillsByType(skillType::Passive), 2);
  EXPECT_EQ(stats.GetAllUnlockedSkillsByType(skillType::Active), (std::vector<int32_t>{0}));

  stats.Reset();
  EXPECT_EQ(stats.GetUnlockedSkillsByType(skillType::Passive), 0);
  EXPECT_EQ(stats.SkillPoints(), 0);
  // Reset locks the skills again but keeps one state for each skill; the list is not emptied.
  EXPECT_EQ(stats.SkillStates(), std::vector<skillState>(3, skillState::Locked));
}

TEST_F(PlayerStatsTest, WithoutACatalogueThereAreNoLevelsSkillsOrPurchases) {
  // The gold would be plentiful, so the refused purchases below come from the absent catalogue and
  // not from the price.
  PlayerStats stats(0, 1000);
  stats.GenerateUnlockCharacters({true, false});
  stats.GenerateUpgradeLevels({-1});
  stats.AddExperience(10000);
  EXPECT_EQ(stats.Level(), 0);
  EXPECT_EQ(stats.SkillPoints(), 0);
  stats.SetSkillPoints(1);
  stats.UnlockSkill(0);
  EXPECT_FALSE(stats.SkillIsUnlocked(0));
  EXPECT_FALSE(stats.BuyCharacter(1));
  EXPECT_FALSE(stats.BuyUpgrade(0));
  EXPECT_EQ(stats.Gold(), 1000);
}

// --- gold and purchases, with a save manager: every change reaches the saved player data.

class PlayerStatsGoldTest : public PlayerStatsTest {
 protected:
  void SetUp() override {
    // The base set-up creates the engine and the temporary folder, which the save manager needs
    // when it wakes.
    PlayerStatsTest::SetUp();
    _manager = &MakeSaveManager();
    Seconds(2.2);  // past the first write and the window it starts
    // Subscribed only after the first write has passed, so the counts in the tests start at 0.
    _events = std::make_unique<SaveEvents>(*_manager);
  }
  // The stats are not handed this manager by the tests, yet their changes are expected to arrive
  // in its data.
  SaveManager::PlayerData& Saved() { return _manager->PlayerSettingsData(); }

  SaveManager* _manager = nullptr;
  std::unique_ptr<SaveEvents> _events;
};

TEST_F(PlayerStatsGoldTest, AddingNoGoldRaisesNothingAndRequestsNoSave) {
  PlayerStats stats(0, 100, &catalogue);
  Events events(stats);
  stats.AddGold(0);
  EXPECT_TRUE(events.lines.empty());
  EXPECT_EQ(_events->Attempts(), 0);
}

TEST_F(PlayerStatsGoldTest, GoldIsSavedAtOnceWhenNoWindowRuns) {
  PlayerStats stats(0, 100, &catalogue);
  Events events(stats);
  stats.AddGold(25);
  EXPECT_EQ(stats.Gold(), 125);
  EXPECT_EQ(events.lines, (std::vector<std::string>{"gold 25"}));
  EXPECT_EQ(Saved().Gold().Value, 125);
  EXPECT_EQ(_events->Saves(), 1);
  EXPECT_EQ(ReadFromDisk().Read<int32_t>("Gold", 0), 125);
}

TEST_F(PlayerStatsGoldTest, PurchasesThatCannotBePaidChangeNothing) {
  PlayerStats stats(0, 120, &catalogue);
  stats.GenerateUnlockCharacters({true, false, false});
  stats.GenerateUpgradeLevels({1, -1});  // upgrade 0 fully bought; upgrade 1 has no steps
  Events events(stats);
  // One more than the 120 gold in hand, the smallest amount that must be refused.
  EXPECT_FALSE(stats.Buy(121));
  EXPECT_FALSE(stats.BuyCharacter(1));   // 300
  EXPECT_FALSE(stats.BuyCharacter(7));   // no such hero
  EXPECT_FALSE(stats.BuyCharacter(-1));
  EXPECT_FALSE(stats.BuyUpgrade(0));     // at the last step
  EXPECT_FALSE(stats.BuyUpgrade(1));
  EXPECT_FALSE(stats.BuyUpgrade(2));
  EXPECT_EQ(stats.Gold(), 120);
  EXPECT_TRUE(events.lines.empty());
  EXPECT_EQ(stats.UpgradeLevels(), (std::vector<int32_t>{1, -1}));
  EXPECT_EQ(stats.UnlockedCharacters(), (std::vector<bool>{true, false, false}));
}

TEST_F(PlayerStatsGoldTest, PurchasesPayAndWriteTheSavedArrays) {
  PlayerStats stats(0, 1000, &catalogue);
  stats.GenerateUnlockCharacters({true, false, false});
  stats.GenerateUpgradeLevels({-1, -1});
  Seconds(1.2);  // the hero list was saved at once; let that write's window run out
  // This baseline of one write is what the later counts of 2 and 3 build on.
  ASSERT_EQ(_events->Saves(), 1);
  Events events(stats);
  EXPECT_TRUE(stats.BuyCharacter(2));
  // The write made at once holds the hero together with the gold paid for it.
  {
    // No frame has run since the purchase, so this sees only what was written inside the call.
    // Hero and gold must be stored together, or a crash in between could keep one without the
    // other.
    const eng::TaggedFileReader disk = ReadFromDisk();
    EXPECT_EQ(disk.Read<int32_t>("Gold", 0), 500);
    EXPECT_EQ(disk.Read<std::vector<bool>>("UnlockedCharacters", {}), (std::vector<bool>{true, false, true}));
  }
  EXPECT_TRUE(stats.BuyUpgrade(0));  // step 0: 50
  EXPECT_TRUE(stats.BuyUpgrade(0));  // step 1: 100
  EXPECT_TRUE(stats.Buy(30));
  EXPECT_EQ(stats.Gold(), 1000 - 500 - 50 - 100 - 30);
  EXPECT_EQ(events.lines, (std::vector<std::string>{"gold -500", "gold -50", "gold -100", "gold -30"}));
  EXPECT_EQ(Saved().UnlockedCharacters().Value, (std::vector<bool>{true, false, true}));
  // An upgrade level is the index of the last bought step, with -1 for none, so two purchases move
  // it from -1 to 1.
  EXPECT_EQ(Saved().UpgradeLevels().Value, (std::vector<int32_t>{1, -1}));
  EXPECT_EQ(Saved().Gold().Value, stats.Gold());

  // The first purchase wrote at once; the rest became the one pending write.
  EXPECT_EQ(_events->Saves(), 2);
  EXPECT_TRUE(_manager->SavePending());
  Seconds(1.2);
  EXPECT_EQ(_events->Saves(), 3);
  const eng::TaggedFileReader disk = ReadFromDisk();
  EXPECT_EQ(disk.Read<int32_t>("Gold", 0), stats.Gold());
  EXPECT_EQ(disk.Read<std::vector<int32_t>>("UpgradeLevels", {}), (std::vector<int32_t>{1, -1}));
  EXPECT_EQ(disk.Read<std::vector<bool>>("UnlockedCharacters", {}), (std::vector<bool>{true, false, true}));
}

TEST_F(PlayerStatsGoldTest, LastingChoicesAreWrittenToTheSavedData) {
  PlayerStats stats(0, 0, &catalogue);
  stats.SelectCharacter(2);
  // The levels reach the saved data in memory and go to disk with whichever write comes next.
  stats.GenerateUpgradeLevels({0, -1});
  EXPECT_EQ(Saved().SelectedCharacter().Value, 2);
  EXPECT_EQ(Saved().UpgradeLevels().Value, (std::vector<int32_t>{0, -1}));
  EXPECT_EQ(_events->Attempts(), 1);  // SelectCharacter requests a save; GenerateUpgradeLevels does not
}

}  // namespace
}  // namespace progression_test
