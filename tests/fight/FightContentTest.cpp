// The fight rules of the content check catch what they are for: out-of-range catalogue indexes
// are errors, unsorted time-lines are warnings naming the move.
#include "audio/AudioTypes.h"
#include "core/CoreTypes.h"
#include "engine/animation/AnimationTypes.h"
#include "engine/assets/Asset.h"
#include "engine/assets/ContentCheck.h"
#include "engine/audio/AudioTypes.h"
#include "engine/core/Log.h"
#include "engine/render/RenderTypes.h"
#include "fight/FightTypes.h"
#include "engine/physics/PhysicsTypes.h"
#include "support/EngineFixture.h"
#include "support/TempContent.h"

#include <string>
#include <vector>

namespace Bravik::FightSystem {
namespace {

// The content is JSON naming its types by string, so the types it uses must be registered before
// ContentCheck::Run reads any of it.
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
  }
  eng::test::TempContent content;
};

// Each catalogue holds a single entry, so 0 is the only index that points at something. The files
// then probe both sides of that range: 1, 3 and 5 lie past the end, and -1 lies before it.
TEST_F(FightContent, OutOfRangeIndexesAreErrorsAndUnsortedTimelinesWarn) {
  content.Write("fight/blade.json", R"({"type": "DamageTypes", "_name": "blade"})");
  content.Write("fight/fall.json", R"({"type": "DeathTypes", "_name": "fall"})");
  content.Write("fight/team.json", R"({"type": "TeamSettings", "_name": "heroes"})");
  content.Write("setup.json", R"({"type": "GameSetup", "_damageTypes": ["fight/blade.json"],
    "_deathTypes": ["fight/fall.json"], "_teams": ["fight/team.json"], "_playerTeam": {"_index": 1}})");
  // A death type of -1 is accepted as no choice, so this move must produce no error.
  content.Write("moves/fine.json", R"({"type": "Move", "_id": "fine", "_deathType": {"_index": -1},
    "_frames": [{"_hitData": {"_damageType": {"_damageTypeIndex": 0}}}]})");
  // Unlike a death type, a damage type of -1 is an error. The first frame is left empty and must
  // stay silent, which also proves that the reported path carries the right frame number, 1.
  content.Write("moves/far.json", R"({"type": "Move", "_id": "far", "_deathType": {"_index": 1},
    "_frames": [{}, {"_hitData": {"_damageType": {"_damageTypeIndex": 5}}}],
    "_beams": [{"_hitFrames": {"_hitData": {"_damageType": {"_damageTypeIndex": -1}}}}]})");
  content.Write("moves/jumbled.json", R"({"type": "Move", "_id": "jumbled",
    "_sounds": [{"_castTime": 0.4}, {"_castTime": 0.1}], "_speedChanges": [{"_castTime": 0.2}, {"_castTime": 0.1}]})");
  // Both entries name death type 0, which is in range. The error is about the repetition and is
  // reported at the second entry, index 1.
  content.Write("characters/lost.json", R"({"type": "CharacterData", "_defaultTeam": {"_index": 3},
    "_deathTypes": {"_deathTypes": [{"_deathType": {"_index": 0}}, {"_deathType": {"_index": 0}}]}})");
  // A default team of -1 is also allowed, so this file is missing from the expected errors.
  content.Write("characters/loner.json", R"({"type": "CharacterData", "_defaultTeam": {"_index": -1}})");

  // The capture has to exist before the check runs, or the warnings would be missed.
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

  // One warning for each unsorted list in the jumbled move, and none from the other files.
  EXPECT_EQ(log.CountAt(eng::LogLevel::Warning), 2);
  EXPECT_TRUE(log.Contains("moves/jumbled.json: move \"jumbled\": _speedChanges is not sorted"));
  EXPECT_TRUE(log.Contains("moves/jumbled.json: move \"jumbled\": _sounds is not sorted"));
}

}  // namespace
}  // namespace Bravik::FightSystem
