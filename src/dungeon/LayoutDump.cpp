/*
 * Generates one layout without placing rooms and writes it as indented JSON. DumpLayout makes a
 * temporary generator, seeds the random stream, runs the attempts, then turns the level tree into
 * a list of rooms and a list of corridors. Keys keep the order in which they are assigned, because
 * the JSON type is the ordered one.
 */
#include "dungeon/LayoutDump.h"

#include "dungeon/LevelPrefabSticher.h"
#include "engine/assets/Asset.h"
#include "engine/assets/Template.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"

#include <nlohmann/json.hpp>

namespace LevelGeneration {
namespace {

using Json = nlohmann::ordered_json;

Json Point(const eng::Vec2& p) { return Json::array({p.x, p.y}); }

const char* OutcomeName(LevelPrefabSticher::GenerationOutcome o) {
  switch (o) {
    case LevelPrefabSticher::GenerationOutcome::generated: return "generated";
    case LevelPrefabSticher::GenerationOutcome::fallback: return "fallback";
    case LevelPrefabSticher::GenerationOutcome::failed: return "failed";
    default: return "none";
  }
}

// The node must have a room prefab. `parent` and `childNodes` hold positions in the level tree, so
// a reader resolves them through the `index` written here.
Json Node(const LevelPrefabSticher::RoomTreeNode& n, size_t index) {
  const RoomPrefab& room = *n.roomPrefab;
  const eng::Template* t = room.SourceTemplate();
  Json j;
  j["index"] = index;
  j["template"] = t ? t->Path() : "";
  j["name"] = t ? t->Name() : "";
  j["roomType"] = static_cast<int>(room.roomType);
  j["parent"] = n.parentNode;
  j["localExitIndex"] = n.localExitIndex;
  j["parentExitIndex"] = n.parentExitIndex;
  j["rotation"] = n.rotation;
  j["position"] = Point(n.position);
  j["rect"] = Json::array({n.roomRect.x, n.roomRect.y, n.roomRect.width, n.roomRect.height});
  j["height"] = n.globalHeight;
  j["mainBranch"] = n.mainBranch;
  j["finalNodeInBranch"] = n.finalNodeInBranch;
  j["globalBranchLevel"] = n.globalBranchLevel;
  j["localBranchLevel"] = n.localBranchLevel;
  j["childNodes"] = n.childNodes;
  j["freeExits"] = n.freeExitsIndexes;
  return j;
}

}  // namespace

int DumpLayout(std::ostream& out, uint32_t seed, int level, int iterations, const std::string& generatorTemplate) {
  const eng::Template* t = eng::Assets::LoadTemplate(generatorTemplate);
  if (!t) return 1;
  eng::SceneObject& object = eng::Instantiate(*t);
  LevelPrefabSticher* generator = object.GetComponent<LevelPrefabSticher>();
  if (!generator) {
    eng::Log::Error(generatorTemplate, ": the root has no LevelPrefabSticher");
    eng::Engine::Instance().DestroyImmediate(object);
    return 1;
  }
  generator->dungeonLevel = level;
  // Seeding comes after the generator is made, so random numbers drawn while instantiating it
  // cannot shift the layout.
  eng::Random::Seed(seed);
  generator->layoutOnly = true;  // the dump reads the layout; nothing is placed
  generator->LevelGenWithIteration(iterations);

  Json j;
  j["seed"] = seed;
  j["dungeonLevel"] = level;
  j["attempts"] = generator->LastAttempts();
  j["result"] = OutcomeName(generator->LastOutcome());
  Json counts = Json::object();
  const auto& c = generator->LastResultCounts();
  // Only codes that occurred are written, with the code as a text key: counts of 3, 0 and 1 become
  // {"0": 3, "2": 1}.
  for (size_t code = 0; code < c.size(); ++code)
    if (c[code] > 0) counts[std::to_string(code)] = c[code];
  j["resultCounts"] = counts;
  Json nodes = Json::array(), corridors = Json::array();
  const auto& tree = generator->levelTree;
  for (size_t i = 0; i < tree.size(); ++i) {
    nodes.push_back(Node(tree[i], i));
    // Going through the children writes each link from its parent's side. The child stores both
    // ends: `parentExitIndex` selects an exit of the parent, `localExitIndex` one of its own.
    for (const int32_t child : tree[i].childNodes) {
      const auto& ch = tree[child];
      Json cj;
      cj["parent"] = i;
      cj["child"] = child;
      cj["direction"] = Point(tree[i].roomPrefab->exits[ch.parentExitIndex].RotatedDirection(tree[i].rotation));
      cj["from"] = Point(generator->DoorwayPoint(tree[i], ch.parentExitIndex));
      cj["to"] = Point(generator->DoorwayPoint(ch, ch.localExitIndex));
      corridors.push_back(cj);
    }
  }
  j["nodes"] = nodes;
  j["corridors"] = corridors;
  out << j.dump(2) << "\n";

  // The outcome is read before the object is destroyed, because the generator goes with it. The
  // JSON has been written even when the result is a failure.
  const bool generated = generator->LastOutcome() != LevelPrefabSticher::GenerationOutcome::failed;
  eng::Engine::Instance().DestroyImmediate(object);
  return generated ? 0 : 1;
}

}  // namespace LevelGeneration
