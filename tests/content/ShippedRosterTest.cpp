// The shipped fight content (catalogues, effects, moves, character data) passes the content check
// without a warning, and every move's hits land where its clip swings.
#include "ShippedContent.h"

#include "core/GameSetup.h"
#include "engine/assets/ContentCheck.h"
#include "engine/core/Log.h"
#include "fight/CharacterData.h"
#include "fight/Move.h"
#include "fight/records/TeamSettings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Bravik::FightSystem {
namespace {

using ShippedRoster = ShippedContent;

// Loads the real content folder and judges it as data, with no fight running. The first test runs
// the content check under a log capture, then reads the setup for its death types and for who may
// target whom. The second ties each move to its clip through the clip's "hit" event, and then
// makes sure that each character has a first attack.
TEST_F(ShippedRoster, ShippedRosterPassesTheContentCheckWithoutWarnings) {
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
  // A death type's file must be named after its _name: one called "x" lives in fight/x.json.
  for (const auto& death : setup->DeathTypes()) EXPECT_EQ("fight/" + death->_name + ".json", death->Path());
  ASSERT_EQ(setup->Teams().size(), 3u);
  const TeamSettings* heroes = setup->GetTeam(setup->PlayerTeam()._index);
  ASSERT_NE(heroes, nullptr);
  EXPECT_TRUE(heroes->Targets(*setup->GetTeam(1)));
  // Targeting is set per team: the heroes leave team 2 alone, although team 1 attacks it.
  EXPECT_FALSE(heroes->Targets(*setup->GetTeam(2)));
  EXPECT_TRUE(setup->GetTeam(1)->Targets(*setup->GetTeam(2)));
}

// A hit that lands where the clip does not swing reads as a bug to the player.
TEST_F(ShippedRoster, HitsLineUpWithTheClipsHitEvents) {
  eng::LogCapture quiet;
  for (const std::string& path : Files("moves")) {
    const Move* move = eng::Assets::Load<Move>(path);
    ASSERT_NE(move, nullptr) << path;
    ASSERT_NE(move->_animation.Get(), nullptr) << path;
    EXPECT_EQ(move->_id, move->AssetName()) << path;
    // A negative time means that the clip has no such event; the move may then have neither hit
    // windows nor projectiles, and the remaining checks are skipped.
    const float hit = move->_animation->EventTime("hit");
    if (hit < 0) {
      EXPECT_TRUE(move->_frames.empty() && move->_projectiles.empty()) << path << " deals hits but its clip never swings";
      continue;
    }
    if (!move->_frames.empty()) {
      EXPECT_TRUE(move->IsCastingHit(hit)) << path << ": no window at the hit event " << hit;
    }
    if (!move->_projectiles.empty()) {
      // Only the first projectile has to leave at the hit event, to within a millisecond; later
      // ones may follow at other times. Beams are held to the same rule.
      EXPECT_NEAR(move->_projectiles[0]._castTime, hit, 1e-3f) << path;
    }
    if (!move->_beams.empty()) {
      EXPECT_NEAR(move->_beams[0]._start, hit, 1e-3f) << path;
    }
    // A window that ends after the move would be cut short.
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
    // The first attack must map back to input 1.
    EXPECT_EQ(data->GetAttackInput(data->_attack1.Get()), 1) << path;
  }
}

}  // namespace
}  // namespace Bravik::FightSystem
