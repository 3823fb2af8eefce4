// Small room catalogues written as content for generator tests, and the shipped catalogue.
#pragma once

#include "audio/AudioTypes.h"
#include "control/ControlTypes.h"
#include "core/CoreTypes.h"
#include "dungeon/DungeonTypes.h"
#include "engine/animation/AnimationTypes.h"
#include "engine/audio/AudioTypes.h"
#include "engine/ui/UiTypes.h"
#include "fight/FightTypes.h"
#include "ui/GameUiTypes.h"
#include "dungeon/LayoutDump.h"
#include "dungeon/LevelPrefabSticher.h"
#include "engine/assets/Asset.h"
#include "engine/assets/References.h"
#include "engine/assets/Template.h"
#include "engine/core/Engine.h"
#include "engine/navigation/NavigationTypes.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/render/RenderTypes.h"
#include "support/EngineFixture.h"
#include "support/TempContent.h"

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace dungeon::test {

// Room templates carry renderers, colliders and navigation surfaces besides their RoomPrefab;
// the generator names characters, effects and UI images.
inline void RegisterRoomTypes() {
  eng::RegisterPhysicsTypes();
  eng::RegisterRenderTypes();
  eng::RegisterNavigationTypes();
  eng::RegisterAudioTypes();
  eng::RegisterAnimationTypes();
  eng::RegisterUiTypes();
  RegisterCoreTypes();
  RegisterGameAudioTypes();
  RegisterFightTypes();
  RegisterControlTypes();
  RegisterGameUiTypes();
  LevelGeneration::RegisterDungeonTypes();
}

using LevelGeneration::LevelPrefabSticher;
using LevelGeneration::RoomPrefab;
using LevelGeneration::SpecialRoomBranchPlacement;
using LevelGeneration::Vector2Int;
using Node = LevelPrefabSticher::RoomTreeNode;
using Kind = LevelPrefabSticher::SpecialRoom;

struct ExitSpec {
  float x, y, z;    // doorway point in the room's space
  float dx, dz;     // outward direction
};

// Exits in the middle of each side of a sx by sz footprint.
inline ExitSpec North(float sx, float sz, float y = 0) { (void)sx; return {0, y, sz / 2, 0, 1}; }
inline ExitSpec South(float sx, float sz, float y = 0) { (void)sx; return {0, y, -sz / 2, 0, -1}; }
inline ExitSpec East(float sx, float sz, float y = 0) { (void)sz; return {sx / 2, y, 0, 1, 0}; }
inline ExitSpec West(float sx, float sz, float y = 0) { (void)sz; return {-sx / 2, y, 0, -1, 0}; }

inline std::string RoomJson(const std::string& name, float sx, float sz, const std::vector<ExitSpec>& exits,
                            bool rotatable = true, int roomType = 0) {
  std::ostringstream o;
  o << R"({"name": ")" << name << R"(", "components": [{"type": "RoomPrefab", "size": [)" << sx << ", " << sz
    << R"(], "roomType": )" << roomType << R"(, "exits": [)";
  for (size_t i = 0; i < exits.size(); ++i) {
    const ExitSpec& e = exits[i];
    o << (i ? ", " : "") << R"({"position": [)" << e.x << ", " << e.y << ", " << e.z << R"(], "direction": [)" << e.dx
      << ", " << e.dz << "]}";
  }
  const char* r = rotatable ? "true" : "false";
  o << R"(], "rotatableBy90": )" << r << R"(, "rotatableBy180": )" << r << R"(, "rotatableBy270": )" << r
    << R"(}], "children": [{"name": "Floor", "scale": [)" << sx << ", 0.5, " << sz << "]}]}";
  return o.str();
}

class DungeonTest : public eng::test::EngineTest {
 protected:
  void SetUp() override {
    RegisterRoomTypes();
    EngineTest::SetUp();
  }

  void WriteRoom(const std::string& path, const std::string& name, float sx, float sz, const std::vector<ExitSpec>& exits,
                 bool rotatable = true, int roomType = 0) {
    _content.Write(path, RoomJson(name, sx, sz, exits, rotatable, roomType));
  }
  void Write(const std::string& path, const std::string& text) { _content.Write(path, text); }
  const std::filesystem::path& ContentRoot() const { return _content.Root(); }

  static eng::TemplateRef Ref(const std::string& path) {
    eng::TemplateRef r;
    r.Set(path, eng::Assets::LoadTemplate(path));
    return r;
  }
  static std::vector<eng::TemplateRef> Refs(const std::vector<std::string>& paths) {
    std::vector<eng::TemplateRef> out;
    for (const auto& p : paths) out.push_back(Ref(p));
    return out;
  }

  // A generator with no settings yet (tests fill them, then call Prepare()).
  LevelPrefabSticher& MakeGenerator() {
    return scene().CreateObject("Dungeon").AddComponent<LevelPrefabSticher>();
  }

  // The usual small catalogue: a 10x10 room with an exit on each side, a 6x12 N-S passage, a
  // dead end and an 8x8 start with one exit; corridors 4 long.
  void WriteBasicRooms() {
    WriteRoom("rooms/cross.json", "Cross", 10, 10, {North(10, 10), South(10, 10), East(10, 10), West(10, 10)});
    WriteRoom("rooms/passage.json", "Passage", 6, 12, {South(6, 12), North(6, 12)});
    WriteRoom("rooms/bend.json", "Bend", 8, 8, {South(8, 8), East(8, 8)});
    WriteRoom("rooms/start.json", "Start", 8, 8, {North(8, 8)});
    WriteRoom("rooms/dead_end.json", "Dead End", 8, 8, {South(8, 8)});
  }
  LevelPrefabSticher& BasicGenerator() {
    WriteBasicRooms();
    LevelPrefabSticher& g = MakeGenerator();
    g.startingRooms = Refs({"rooms/start.json"});
    g.normalRooms = Refs({"rooms/cross.json", "rooms/passage.json", "rooms/bend.json"});
    g.corridorSizes = {4, 4, 2};
    g.maxDimensions = {1000, 1000};
    g.mainBranchLengthMinMax = {3, 4};
    g.secondaryBranchesCountMinMax = {0, 1};
    g.secondaryBranchLengthMinMax = {1, 2};
    g.dungeonLevel = 1;
    g.layoutOnly = true;  // these rooms have no corridor templates: layout tests place nothing
    return g;
  }

  static Kind MakeKind(const std::string& name, std::vector<eng::TemplateRef> rooms, int lo, int hi,
                       SpecialRoomBranchPlacement placement, int minDistance = 0, int everyNth = -1) {
    Kind k;
    k.name = name;
    k.roomPrefabs = std::move(rooms);
    k.countMinMax = {lo, hi};
    k.placement = placement;
    k.minDistanceFromStart = minDistance;
    k.everyNthLevel = everyNth;
    return k;
  }

 private:
  eng::test::TempContent _content;
};

// A generator template (one object with a LevelPrefabSticher) with these settings.
inline std::string GeneratorJson(const std::string& fields) {
  return R"({"name": "Dungeon", "components": [{"type": "LevelPrefabSticher", )" + fields + "}]}";
}

// The shipped content folder as the content root, for the length of a test.
class ShippedContent {
 public:
  ShippedContent() : _previous(eng::Assets::Root()) {
    eng::Assets::Clear();
    eng::Assets::SetRoot(KF_SOURCE_DIR "/content");
  }
  ~ShippedContent() {
    eng::Assets::Clear();
    eng::Assets::SetRoot(_previous);
  }

 private:
  std::string _previous;
};

}  // namespace dungeon::test

namespace dungeon::test {

class ShippedDungeonTest : public eng::test::EngineTest {
 protected:
  void SetUp() override {
    RegisterRoomTypes();
    EngineTest::SetUp();
  }
  // A fresh copy of the play scene's generator; null (with a test failure) when it cannot load.
  LevelPrefabSticher* MakeShippedGenerator() {
    const eng::Template* t = eng::Assets::LoadTemplate(LevelGeneration::kPlayGeneratorTemplate);
    LevelPrefabSticher* g = t ? eng::Instantiate(*t).GetComponent<LevelPrefabSticher>() : nullptr;
    EXPECT_NE(g, nullptr) << LevelGeneration::kPlayGeneratorTemplate;
    return g;
  }
  ShippedContent _shipped;
};

}  // namespace dungeon::test
