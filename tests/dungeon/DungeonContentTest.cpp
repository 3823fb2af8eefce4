/*
 * Tests dungeon content in two ways: the content check over room and generator files, and the
 * layout dump that generates a level and prints it as JSON. The DungeonTest case writes its own
 * small files, nearly all with one planted mistake, and compares the reported errors. The
 * ShippedDungeonTest cases use the real content, first through the check, then through dumps that
 * are parsed and examined as a tree of rooms joined by corridors.
 */
#include "DungeonFixture.h"

#include "dungeon/LayoutDump.h"
#include "engine/assets/ContentCheck.h"
#include "engine/core/Log.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <sstream>

namespace dungeon::test {
namespace {

// A fragment without outer braces, so that a case can append one more field. With both room lists
// valid, the appended field is the only possible source of an error.
const char* const kValidLists =
    R"("startingRooms": ["rooms/start.json"], "normalRooms": ["rooms/cross.json", "rooms/passage.json"])";

TEST_F(DungeonTest, ConfigurationErrorsAreReportedWithFileAndField) {
  WriteBasicRooms();
  // Serves twice: as a proper corridor in good.json and bad_corridor.json, and as a template
  // without a RoomPrefab in not_a_room.json.
  Write("rooms/corridors/east.json", R"({"name": "Corridor", "children": [{"name": "Floor"}]})");
  // The exit sits at (0, 2). An 8 by 8 room centred on its origin has its edge at 4, so this point
  // lies inside the room.
  Write("rooms/off_border.json", RoomJson("Off", 8, 8, {{0, 0, 2, 0, 1}}));
  // Here the position (0, 4) is on the edge, which leaves the diagonal direction (1, 1) as the
  // only mistake.
  Write("rooms/bad_direction.json", RoomJson("Bad", 8, 8, {{0, 0, 4, 1, 1}}));
  // The control case: it has no line in the expected list, so an error reported for it fails the
  // test.
  Write("dungeon/good.json", GeneratorJson(std::string(kValidLists) +
                                           R"(, "corridorPrefabs": [{"direction": [1, 0], "prefab": "rooms/corridors/east.json"}])"));
  Write("dungeon/no_start.json", GeneratorJson(R"("startingRooms": [], "normalRooms": ["rooms/cross.json"])"));
  Write("dungeon/no_normal.json", GeneratorJson(R"("startingRooms": ["rooms/start.json"], "normalRooms": [])"));
  Write("dungeon/empty_kind.json",
        GeneratorJson(std::string(kValidLists) + R"(, "specialRooms": [{"name": "Boss", "roomPrefabs": []}])"));
  Write("dungeon/rhythm_zero.json",
        GeneratorJson(std::string(kValidLists) +
                      R"(, "specialRooms": [{"roomPrefabs": ["rooms/dead_end.json"], "placement": 4, "everyNthLevel": 0}])"));
  Write("dungeon/not_a_room.json",
        GeneratorJson(R"("startingRooms": ["rooms/start.json"], "normalRooms": ["rooms/corridors/east.json"])"));
  // The first corridor is valid and the second is not, so the error must name index 1 and not
  // merely the list.
  Write("dungeon/bad_corridor.json",
        GeneratorJson(std::string(kValidLists) +
                      R"(, "corridorPrefabs": [{"direction": [1, 0], "prefab": "rooms/corridors/east.json"},)"
                      R"( {"direction": [1, 1], "prefab": "rooms/corridors/east.json"}])"));

  eng::LogCapture quiet;
  eng::ContentCheck::Run();
  const std::vector<std::string> expected = {
      "dungeon/bad_corridor.json: /components/0/corridorPrefabs/1/direction: not one of",
      "dungeon/empty_kind.json: /components/0/specialRooms/0/roomPrefabs: the kind (\"Boss\") has no templates",
      "dungeon/no_normal.json: /components/0/normalRooms: empty",
      "dungeon/no_start.json: /components/0/startingRooms: empty",
      "dungeon/not_a_room.json: /components/0/normalRooms/0: \"rooms/corridors/east.json\" has no RoomPrefab",
      "dungeon/rhythm_zero.json: /components/0/specialRooms/0/everyNthLevel: 0 is not a level rhythm",
      "rooms/bad_direction.json: /components/0/exits/0/direction: [1, 1] is not one of",
      "rooms/off_border.json: /components/0/exits/0/position: (0, 2) is not on the border",
  };
  eng::test::ExpectExactlyTheseErrors(expected);
}

TEST_F(ShippedDungeonTest, ShippedRoomsAndSettingsPassTheContentCheck) {
  eng::LogCapture quiet;
  const int files = eng::ContentCheck::Run();
  // Guards against a check that finds hardly any files and so reports no errors.
  EXPECT_GT(files, 20);
  // Other folders are checked by their own tests; the dungeon's files name characters and
  // templates from them, so a broken reference still shows here.
  for (const std::string& line : eng::Assets::Errors())
    for (const char* folder : {"rooms/", "dungeon/", "horde/", "templates/dungeon/"})
      if (line.rfind(folder, 0) == 0) ADD_FAILURE() << line;
}

// --- the layout dump ------------------------------------------------------------------------

std::string Dump(uint32_t seed, int level, int iterations, int& code) {
  // Returns the printed text and hands the exit code back through code, so a test can examine both
  // from one run.
  std::ostringstream out;
  code = LevelGeneration::DumpLayout(out, seed, level, iterations);
  return out.str();
}

TEST_F(ShippedDungeonTest, DumpPrintsTheAcceptedLayout) {
  eng::LogCapture log;
  int code = -1;
  const std::string text = Dump(7, 1, 500, code);
  ASSERT_EQ(code, 0);
  const nlohmann::json j = nlohmann::json::parse(text);
  EXPECT_EQ(j["seed"], 7);
  EXPECT_EQ(j["dungeonLevel"], 1);
  EXPECT_EQ(j["result"], "generated");
  const int attempts = j["attempts"];
  // The attempt count in the JSON must agree with the one the generator logged for the same run.
  EXPECT_TRUE(log.Contains("Level generated in " + std::to_string(attempts) + " attempts."));
  const auto& nodes = j["nodes"];
  ASSERT_GE(nodes.size(), 7u);  // the start, five main rooms, one secondary at least
  EXPECT_EQ(nodes[0]["parent"], -1);
  EXPECT_EQ(nodes[0]["localExitIndex"], -1);
  // The rooms form a tree: every room but the start has one corridor to its parent, so 7 rooms
  // need 6 corridors.
  EXPECT_EQ(j["corridors"].size(), nodes.size() - 1);
  int endRooms = 0;
  for (const auto& n : nodes) {
    EXPECT_TRUE(n["template"].get<std::string>().rfind("rooms/", 0) == 0);
    EXPECT_FALSE(n["name"].get<std::string>().empty());
    // The comparison adds 1 for each room of type 1; a normal level must have exactly one such end
    // room.
    endRooms += n["roomType"] == 1;
  }
  EXPECT_EQ(endRooms, 1);
  for (const auto& c : j["corridors"]) {
    const float dx = c["to"][0].get<float>() - c["from"][0].get<float>();
    const float dz = c["to"][1].get<float>() - c["from"][1].get<float>();
    EXPECT_NEAR(std::abs(dx) + std::abs(dz), 6, 1e-4);  // the shipped corridor length
    // One of the two offsets must be exactly zero. Together with the length check this makes each
    // corridor a straight run of 6 along a single axis.
    EXPECT_TRUE(dx == 0 || dz == 0);
  }

  // The same seed gives the same layout.
  int again = -1;
  // The whole text is compared, so the number of attempts has to repeat as well as the rooms.
  // Another seed must change the text.
  EXPECT_EQ(Dump(7, 1, 500, again), text);
  EXPECT_NE(Dump(8, 1, 500, again), text);
}

TEST_F(ShippedDungeonTest, DumpOnABossLevelHasTheBossRoom) {
  eng::LogCapture quiet;
  int code = -1;
  // Level 5 is a boss level in the shipped settings: a room of type 2 then takes the place of the
  // end room, which is why the counts below are 1 and 0.
  const nlohmann::json j = nlohmann::json::parse(Dump(3, 5, 500, code));
  ASSERT_EQ(code, 0);
  int boss = 0, end = 0;
  for (const auto& n : j["nodes"]) {
    boss += n["roomType"] == 2;
    end += n["roomType"] == 1;
  }
  EXPECT_EQ(boss, 1);
  EXPECT_EQ(end, 0);
}

TEST_F(ShippedDungeonTest, DumpWithoutAnyLevelExitsOne) {
  eng::LogCapture log;
  int code = -1;
  // A limit of 0 iterations forces the failure. The output must still be valid JSON, with the
  // result "failed" and an empty node list, while the exit code turns to 1.
  const nlohmann::json j = nlohmann::json::parse(Dump(7, 1, 0, code));
  EXPECT_EQ(code, 1);
  EXPECT_EQ(j["result"], "failed");
  EXPECT_TRUE(j["nodes"].empty());
  EXPECT_TRUE(log.Contains("Level generation exceeded iteration limit. No valid level was generated."));
}

}  // namespace
}  // namespace dungeon::test
