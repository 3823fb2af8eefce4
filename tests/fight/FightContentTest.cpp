// The shipped fight content (catalogues, effects, moves, character data) passes the content check,
// and the fight rules catch what they are for: out-of-range catalogue indexes are errors, unsorted
// time-lines are warnings naming the move.
#include "audio/AudioTypes.h"
#include "core/CoreTypes.h"
#include "core/GameSetup.h"
#include "engine/animation/AnimationTypes.h"
#include "engine/assets/Asset.h"
#include "engine/assets/ContentCheck.h"
#include "engine/audio/AudioTypes.h"
#include "engine/core/Log.h"
#include "engine/render/RenderTypes.h"
#include "fight/CharacterData.h"
#include "fight/FightTypes.h"
#include "fight/Move.h"
#include "engine/animation/AnimationTypes.h"
#include "engine/physics/PhysicsTypes.h"
#include "support/EngineFixture.h"
#include "support/TempContent.h"

#include <filesystem>
#include <string>
#include <vector>

namespace Bravik::FightSystem {
namespace {

namespace fs = std::filesystem;

class FightContent : public eng::test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    eng::RegisterAudioTypes();
    eng::RegisterRenderTypes();
    eng::RegisterAnimationTypes();
    RegisterCoreTypes();
    RegisterGameAudioTypes();
    RegisterFightTypes();
    eng::RegisterPhysicsTypes();
    eng::RegisterAnimationTypes();
  }
  void CopyShipped() {
    const fs::path shipped = fs::path(KF_SOURCE_DIR) / "content";
    for (const char* folder : {"fight", "moves", "characters", "clips", "sounds", "progression", "items", "loot", "rigs"})
      fs::copy(shipped / folder, content.Root() / folder, fs::copy_options::recursive);
    fs::create_directories(content.Root() / "templates");
    // The settings and the catalogue name hero models and item glows as well.
    for (const char* folder : {"characters", "menu", "fight"})
      fs::copy(shipped / "templates" / folder, content.Root() / "templates" / folder, fs::copy_options::recursive);
    fs::create_directories(content.Root() / "templates" / "props");
    for (const auto& e : fs::directory_iterator(shipped / "templates" / "props"))
      if (e.path().filename().string().rfind("glow_", 0) == 0)
        fs::copy(e.path(), content.Root() / "templates" / "props" / e.path().filename());
    for (const char* file : {"setup.json", "database.json"}) fs::copy(shipped / file, content.Root() / file);
  }
  static std::vector<std::string> Files(const std::string& folder) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(fs::path(eng::Assets::Root()) / folder))
      out.push_back(folder + "/" + e.path().filename().string());
    return out;
  }
  eng::test::TempContent content;
};

TEST_F(FightContent, ShippedRosterPassesTheContentCheckWithoutWarnings) {
  CopyShipped();
  eng::LogCapture log;
  EXPECT_GT(eng::ContentCheck::Run(), 60);
  for (const std::string& line : eng::Assets::Errors()) ADD_FAILURE() << line;
  EXPECT_EQ(log.CountAt(eng::LogLevel::Warning), 0);
  for (const auto& line : log.Lines())
    if (line.level != eng::LogLevel::Info) ADD_FAILURE() << line.text;

  const GameSetup* setup = eng::Assets::Load<GameSetup>("setup.json");
  ASSERT_NE(setup, nullptr);
  EXPECT_GE(setup->DamageTypes().size(), 5u);
  ASSERT_EQ(setup->DeathTypes().size(), 3u);
  for (const auto& death : setup->DeathTypes()) EXPECT_EQ("fight/" + death->_name + ".json", death->Path());
  ASSERT_EQ(setup->Teams().size(), 3u);
  const TeamSettings* heroes = setup->GetTeam(setup->PlayerTeam()._index);
  ASSERT_NE(heroes, nullptr);
  EXPECT_TRUE(heroes->Targets(*setup->GetTeam(1)));
  EXPECT_FALSE(heroes->Targets(*setup->GetTeam(2)));
  EXPECT_TRUE(setup->GetTeam(1)->Targets(*setup->GetTeam(2)));
}

// A hit that lands where the clip does not swing reads as a bug to the player.
TEST_F(FightContent, HitsLineUpWithTheClipsHitEvents) {
  CopyShipped();
  eng::LogCapture quiet;
  for (const std::string& path : Files("moves")) {
    const Move* move = eng::Assets::Load<Move>(path);
    ASSERT_NE(move, nullptr) << path;
    ASSERT_NE(move->_animation.Get(), nullptr) << path;
    EXPECT_EQ(move->_id, move->AssetName()) << path;
    const float hit = move->_animation->EventTime("hit");
    if (hit < 0) {
      EXPECT_TRUE(move->_frames.empty() && move->_projectiles.empty()) << path << " deals hits but its clip never swings";
      continue;
    }
    if (!move->_frames.empty()) {
      EXPECT_TRUE(move->IsCastingHit(hit)) << path << ": no window at the hit event " << hit;
    }
    if (!move->_projectiles.empty()) {
      EXPECT_NEAR(move->_projectiles[0]._castTime, hit, 1e-3f) << path;
    }
    if (!move->_beams.empty()) {
      EXPECT_NEAR(move->_beams[0]._start, hit, 1e-3f) << path;
    }
    for (const HitFrameData& w : move->_frames) EXPECT_LE(w._end, move->Length()) << path;
    EXPECT_LT(move->_idealDistance, 10000) << path << ": the AI could never choose this attack";
  }
  const std::vector<std::string> characters = Files("characters");
  EXPECT_EQ(characters.size(), 11u);  // three heroes, six enemies, two bosses
  for (const std::string& path : characters) {
    const CharacterData* data = eng::Assets::Load<CharacterData>(path);
    ASSERT_NE(data, nullptr) << path;
    EXPECT_NE(data->_attack1.Get(), nullptr) << path;
    EXPECT_GT(data->_stats._health, 0) << path;
    EXPECT_EQ(data->GetAttackInput(data->_attack1.Get()), 1) << path;
  }
}

TEST_F(FightContent, OutOfRangeIndexesAreErrorsAndUnsortedTimelinesWarn) {
  content.Write("fight/blade.json", R"({"type": "DamageTypes", "_name": "blade"})");
  content.Write("fight/fall.json", R"({"type": "DeathTypes", "_name": "fall"})");
  content.Write("fight/team.json", R"({"type": "TeamSettings", "_name": "heroes"})");
  content.Write("setup.json", R"({"type": "GameSetup", "_damageTypes": ["fight/blade.json"],
    "_deathTypes": ["fight/fall.json"], "_teams": ["fight/team.json"], "_playerTeam": {"_index": 1}})");
  content.Write("moves/fine.json", R"({"type": "Move", "_id": "fine", "_deathType": {"_index": -1},
    "_frames": [{"_hitData": {"_damageType": {"_damageTypeIndex": 0}}}]})");
  content.Write("moves/far.json", R"({"type": "Move", "_id": "far", "_deathType": {"_index": 1},
    "_frames": [{}, {"_hitData": {"_damageType": {"_damageTypeIndex": 5}}}],
    "_beams": [{"_hitFrames": {"_hitData": {"_damageType": {"_damageTypeIndex": -1}}}}]})");
  content.Write("moves/jumbled.json", R"({"type": "Move", "_id": "jumbled",
    "_sounds": [{"_castTime": 0.4}, {"_castTime": 0.1}], "_speedChanges": [{"_castTime": 0.2}, {"_castTime": 0.1}]})");
  content.Write("characters/lost.json", R"({"type": "CharacterData", "_defaultTeam": {"_index": 3},
    "_deathTypes": {"_deathTypes": [{"_deathType": {"_index": 0}}, {"_deathType": {"_index": 0}}]}})");
  content.Write("characters/loner.json", R"({"type": "CharacterData", "_defaultTeam": {"_index": -1}})");

  eng::LogCapture log;
  eng::ContentCheck::Run();
  const std::vector<std::string> expected = {
      "setup.json: /_playerTeam/_index: team 1 is outside the catalogue (1 in setup.json)",
      "moves/far.json: /_frames/1/_hitData/_damageType/_damageTypeIndex: damage type 5 is outside the catalogue",
      "moves/far.json: /_beams/0/_hitFrames/_hitData/_damageType/_damageTypeIndex: damage type -1 is outside",
      "moves/far.json: /_deathType/_index: death type 1 is outside the catalogue",
      "characters/lost.json: /_defaultTeam/_index: team 3 is outside the catalogue",
      "characters/lost.json: /_deathTypes/_deathTypes/1/_deathType: entry 1 names death type 0",
  };
  eng::test::ExpectExactlyTheseErrors(expected);

  EXPECT_EQ(log.CountAt(eng::LogLevel::Warning), 2);
  EXPECT_TRUE(log.Contains("moves/jumbled.json: move \"jumbled\": _speedChanges is not sorted"));
  EXPECT_TRUE(log.Contains("moves/jumbled.json: move \"jumbled\": _sounds is not sorted"));
}

}  // namespace
}  // namespace Bravik::FightSystem
