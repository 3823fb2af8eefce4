// What a run of the shipped dungeon can meet. For each dungeon level the play generator's
// rooms (the special kinds the level allows), the level group's enemy kinds and room props are
// the roots; every content file they name is met too, transitively (room contents, loot tables,
// chests' keys, statue offers). Tables that draw a weapon by equipment level (chests, the
// statue's weapon boon) meet every catalogue weapon of that level.
#include "DungeonFixture.h"

#include "dungeon/LayoutDump.h"
#include "engine/assets/Template.h"
#include "engine/core/Log.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

namespace dungeon::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const fs::path kContent = KF_SOURCE_DIR "/content";

json Read(const std::string& path) {
  std::ifstream in(kContent / path);
  return json::parse(in, nullptr, false);
}

// Files under `folder` (a path under the content folder), as content paths.
std::set<std::string> FilesUnder(const std::string& folder, bool recursive) {
  std::set<std::string> out;
  auto add = [&](const fs::directory_entry& e) {
    if (e.is_regular_file() && e.path().extension() == ".json") out.insert(fs::relative(e.path(), kContent).string());
  };
  if (recursive)
    for (const auto& e : fs::recursive_directory_iterator(kContent / folder)) add(e);
  else
    for (const auto& e : fs::directory_iterator(kContent / folder)) add(e);
  return out;
}

class Reach {
 public:
  // The folders whose files a run meets through what it meets. Catalogues that list every kind
  // (ai/, horde/, database.json) are left out: naming one does not put its kinds in the dungeon.
  static bool Followed(const std::string& path) {
    for (const char* folder : {"rooms/", "templates/", "characters/", "loot/", "items/", "statues/"})
      if (path.rfind(folder, 0) == 0) return true;
    return false;
  }

  void Add(const std::string& path) {
    if (!Followed(path) || !fs::exists(kContent / path) || !_met.insert(path).second) return;
    Walk(Read(path));
  }

  // Weapons drawn by equipment level from the catalogue.
  void AddCatalogueWeapons() {
    const json database = Read("database.json");
    for (const json& w : database["_weapons"]) {
      const std::string path = w.get<std::string>();
      if (_levels.count(Read(path)["_level"].value("_index", 0))) Add(path);
    }
  }

  bool Met(const std::string& path) const { return _met.count(path) > 0; }
  const std::set<std::string>& All() const { return _met; }

 private:
  void Walk(const json& j) {
    if (j.is_string()) {
      const std::string s = j.get<std::string>();
      if (s.size() > 5 && s.compare(s.size() - 5, 5, ".json") == 0) Add(s);
    } else if (j.is_object()) {
      if (auto item = j.find("_item"); item != j.end() && item->is_object() && item->contains("_index"))
        _levels.insert((*item)["_index"].get<int>());
      // A lock names the item that opens it; meeting the lock does not give the item.
      for (const auto& [key, value] : j.items())
        if (key != "_requiredItem") Walk(value);
    } else if (j.is_array()) {
      for (const json& v : j) Walk(v);
    }
  }

  std::set<std::string> _met;
  std::set<int> _levels;
};

class ContentCoverage : public ShippedDungeonTest {
 protected:
  void SetUp() override {
    ShippedDungeonTest::SetUp();
    _g = MakeShippedGenerator();
    ASSERT_NE(_g, nullptr);
    _g->regenerateOnStart = false;
  }

  // Everything a run meets on one dungeon level.
  Reach OnLevel(int level) {
    _g->dungeonLevel = level;
    Reach reach;
    auto addAll = [&](const std::vector<eng::TemplateRef>& refs) {
      for (const eng::TemplateRef& r : refs) reach.Add(r.Path());
    };
    addAll(_g->startingRooms);
    addAll(_g->normalRooms);
    addAll(_g->breakableObjectPrefabs);
    for (const auto& c : _g->corridorPrefabs) reach.Add(c.prefab.Path());
    for (const auto& kind : _g->specialRooms)
      if (kind.LevelConditionHolds(level) && kind.countMinMax.y > 0) addAll(kind.roomPrefabs);
    if (const LevelPrefabSticher::LevelGroup* group = _g->GetLevelGroup()) {
      for (const auto& kind : group->enemyGroups)
        if (level >= kind.levelMinMax.x && level <= kind.levelMinMax.y) addAll(kind.prefabs);
      for (const auto& kind : group->propGroups)
        if (level >= kind.levelMinMax.x && level <= kind.levelMinMax.y && kind.countMinMax.y > 0) addAll(kind.prefabs);
    }
    reach.AddCatalogueWeapons();
    return reach;
  }

  // The first level of 1..10 that meets each file; files never met are absent.
  std::map<std::string, int> FirstLevels() {
    std::map<std::string, int> first;
    for (int level = 10; level >= 1; --level) {
      const Reach reach = OnLevel(level);
      for (const std::string& path : reach.All()) first[path] = level;
    }
    return first;
  }

  LevelPrefabSticher* _g = nullptr;
};

bool HasComponent(const json& object, const std::set<std::string>& types) {
  if (auto c = object.find("components"); c != object.end())
    for (const json& component : *c)
      if (types.count(component.value("type", ""))) return true;
  if (auto children = object.find("children"); children != object.end())
    for (const json& child : *children)
      if (HasComponent(child, types)) return true;
  return false;
}

TEST_F(ContentCoverage, TenLevelsMeetEveryItemOfferEnemyPropAndRoom) {
  eng::LogCapture quiet;
  const std::map<std::string, int> first = FirstLevels();
  auto expectMet = [&](const std::string& path, const char* what) {
    EXPECT_TRUE(first.count(path)) << what << " " << path << " is never met in levels 1 to 10";
  };

  for (const std::string& item : FilesUnder("items", false)) expectMet(item, "item");
  for (const char* folder : {"items/weapons", "items/armor", "loot/items"})
    for (const std::string& item : FilesUnder(folder, false)) expectMet(item, "item");
  for (const std::string& offer : FilesUnder("statues", false)) expectMet(offer, "statue offer");
  for (const std::string& enemy : FilesUnder("templates/enemies", false)) expectMet(enemy, "enemy kind");

  // Every chest, breakable, trap and switch kind, and every pickable the props drop.
  const std::set<std::string> propTypes = {"Chest",    "BreakableObject", "DamageAreaTrap", "RailTrap",
                                           "TrapSwitch", "PickableItem",  "HealthPickable"};
  for (const std::string& prop : FilesUnder("templates/props", false))
    if (HasComponent(Read(prop), propTypes)) expectMet(prop, "prop kind");

  // Room templates, apart from the tutorial's own.
  auto names = [](const std::vector<eng::TemplateRef>& refs, const std::string& path) {
    return std::any_of(refs.begin(), refs.end(), [&](const eng::TemplateRef& r) { return r.Path() == path; });
  };
  std::set<int> roomTypes;
  for (const std::string& room : FilesUnder("rooms", false)) {
    bool inRuns = names(_g->normalRooms, room) || names(_g->startingRooms, room);
    for (const auto& kind : _g->specialRooms) inRuns = inRuns || names(kind.roomPrefabs, room);
    if (!inRuns && names(_g->tutorialRooms, room)) continue;
    expectMet(room, "room");
    if (first.count(room)) roomTypes.insert(Read(room)["components"][0].value("roomType", 0));
  }
  EXPECT_EQ(roomTypes, (std::set<int>{0, 1, 2})) << "normal, end and boss rooms";

  // A key chest is never met before a key can drop.
  ASSERT_TRUE(first.count("items/key.json") && first.count("templates/props/key_chest.json"));
  EXPECT_LE(first.at("items/key.json"), first.at("templates/props/key_chest.json"));
}

TEST_F(ContentCoverage, WhatOnlyLeftOutKindsNameIsNotMet) {
  eng::LogCapture quiet;
  // Without enemy kinds, room props and special rooms, level 1 keeps its rooms and breakables:
  // the breakables' loot is met, the enemies, their armour drops and the statue offers are not.
  for (auto& group : _g->levelGroups) {
    group.enemyGroups.clear();
    group.propGroups.clear();
  }
  _g->specialRooms.clear();
  const Reach reach = OnLevel(1);
  EXPECT_TRUE(reach.Met("templates/props/barrel.json"));
  EXPECT_TRUE(reach.Met("loot/items/ruby.json"));
  for (const char* path : {"templates/enemies/goblin.json", "items/armor/leather_pauldron.json", "statues/offers.json",
                           "templates/props/key_chest.json"})
    EXPECT_FALSE(reach.Met(path)) << path;
}

}  // namespace
}  // namespace dungeon::test
