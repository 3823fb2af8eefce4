// Designer mistakes stop at the content check: values outside their declared ranges, and a
// broken file named from several places, each reported once with file and JSON path.
#include "GameTypes.h"
#include "engine/assets/ContentCheck.h"
#include "engine/core/Log.h"
#include "support/EngineFixture.h"
#include "support/TempContent.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// These tests write small JSON files into temporary content, run the content check over them and
// compare what it reports with an exact list of expected errors. The fixture registers the game's
// types first, since each file names one in its "type" field. One test walks a table of
// single-file cases on both sides of each limit, and the other checks how a single parse failure
// shows up through the files that refer to it.
class ContentRangesTest : public eng::test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    keepfall::RegisterGameTypes();
  }
};

TEST_F(ContentRangesTest, ValuesOutsideTheirRangesAreReportedAndEdgesPass) {
  struct Case {
    const char* name;
    const char* path;
    std::string text;
    // An empty list means the check must report nothing. An entry may stop before the allowed
    // range, as the zero health case does.
    std::vector<std::string> errors;
  };
  // Limits differ at zero: health must be above 0, so 0 fails and 1 passes, while a shield of 0
  // passes and -1 fails.
  const Case cases[] = {
      {"negative health", "characters/hero.json", R"({"type": "CharacterData", "_stats": {"_health": -50}})",
       {"characters/hero.json: /_stats/_health: -50 is out of range: it must be greater than 0"}},
      {"zero health", "characters/hero.json", R"({"type": "CharacterData", "_stats": {"_health": 0, "_shield": -1}})",
       {"characters/hero.json: /_stats/_health: 0 is out of range", "characters/hero.json: /_stats/_shield: -1 is out of range"}},
      {"least health and no shield", "characters/hero.json",
       R"({"type": "CharacterData", "_stats": {"_health": 1, "_shield": 0}, "_invincibilityTime": 0})", {}},
      // An armour piece may lower a stat: the range belongs to a kind's own stats only.
      {"a boost that lowers a stat", "items/boots.json",
       R"({"type": "ArmorItem", "_statsBoost": {"_health": -10, "_groundRecoveryTime": -0.15}})", {}},
      {"loot chances", "loot/table.json",
       R"({"type": "RandomChanceItem", "_spawnChance": 1.5, "_chances": [{"_name": "a", "_chances": -1}, {"_name": "b", "_chances": 0}]})",
       {"loot/table.json: /_spawnChance: 1.5 is out of range: it must be from 0 to 1",
        "loot/table.json: /_chances/0/_chances: -1 is out of range: it must be at least 0"}},
      {"certain and never", "loot/table.json", R"({"type": "RandomChanceItem", "_spawnChance": 0})", {}},
      {"negative price", "statues/boon.json", R"({"type": "StatueUpgradeStats", "_price": -5})",
       {"statues/boon.json: /_price: -5 is out of range: it must be at least 0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Made anew for each case, so a file from an earlier row cannot add its errors to this one.
    eng::test::TempContent content;
    content.Write(c.path, c.text);
    eng::LogCapture quiet;
    eng::ContentCheck::Run();
    eng::test::ExpectExactlyTheseErrors(c.errors);
  }
}

TEST_F(ContentRangesTest, ABrokenFileNamedFromSeveralPlacesIsReportedOnce) {
  eng::test::TempContent content;
  // The doubled comma is deliberate: it makes the file unparseable.
  content.Write("items/key.json", R"({"type": "InventoryItem", "_name": "Key",, "_pickableScale": 1})");
  content.Write("loot/a.json", R"({"type": "RandomChanceItem", "_chances": [{"_name": "key", "_item": "items/key.json"}]})");
  content.Write("loot/b.json", R"({"type": "RandomChanceItem", "_chances": [{"_name": "key", "_item": "items/key.json"}]})");
  eng::LogCapture quiet;
  eng::ContentCheck::Run();
  // Three errors in all: one for the broken file itself and one for each reference to it. Parsing
  // it again for the second table would add a fourth.
  eng::test::ExpectExactlyTheseErrors({"items/key.json: malformed JSON", "loot/a.json: /_chances/0/_item",
                                       "loot/b.json: /_chances/0/_item"});
}

}  // namespace
