/*
 * Registers the dungeon's components and assets by name and attaches a validator to each of two
 * content folders. Both validators go through CheckFile, which loads the file, builds a dormant
 * copy of the template and hands its root to a callback that runs the component's own checks.
 * Problems are reported to the shared list in eng::Assets, and a file passes when that list has
 * not grown.
 */
#include "dungeon/DungeonTypes.h"

#include "dungeon/AchievementsGameListener.h"
#include "dungeon/authoring/CollisionGenerator.h"
#include "dungeon/ExitBlocker.h"
#include "dungeon/HordeData.h"
#include "dungeon/HordeSpawner.h"
#include "dungeon/HordesDatabase.h"
#include "dungeon/MaterialOffsetAnimator.h"
#include "dungeon/LightProbeBaker.h"
#include "dungeon/NavMeshBaker.h"
#include "dungeon/LayoutPreview.h"
#include "dungeon/LevelPrefabSticher.h"
#include "dungeon/RoomPrefab.h"
#include "dungeon/TimedExit.h"
#include "engine/assets/Asset.h"
#include "engine/assets/ContentCheck.h"
#include "engine/assets/Template.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Scene.h"

#include <string>

namespace LevelGeneration {
namespace {

// "/components/i" of the root's first component of that type, for error lines.
std::string ComponentPointer(const eng::Json& j, const char* type) {
  // Falls back to the bare "/components" when the list is missing, is not an array or holds no
  // match.
  auto list = j.find("components");
  if (list != j.end() && list->is_array())
    for (size_t i = 0; i < list->size(); ++i) {
      const eng::Json& c = (*list)[i];
      if (c.is_object() && c.value("type", std::string()) == type) return "/components/" + std::to_string(i);
    }
  return "/components";
}

// Loads a file of a dungeon folder the way the content check would, then lets `check` look at
// the root of a dormant copy. Returns false when any error was reported.
template <class Check>
bool CheckFile(const std::string& path, Check&& check) {
  // The error list is shared by all loading, so only growth since this point counts against this
  // file. That covers errors from the loaders as well as from the callback.
  const size_t before = eng::Assets::Errors().size();
  std::optional<eng::Json> j = eng::ReadContentJson(path);
  if (!j) return false;
  // A root with a "type" key is loaded as an asset. Loading is its whole check; the callback is
  // not run.
  if (j->is_object() && j->contains("type")) {
    eng::Assets::LoadAny(path, typeid(void));
    return eng::Assets::Errors().size() == before;
  }
  const eng::Template* t = eng::Assets::LoadTemplate(path);
  if (!t) return false;
  // The scratch scene is local to this call, so a callback must not keep the root or its
  // components.
  eng::Scene scratch("content-check", -1);
  eng::SceneObject& root = eng::InstantiateDormant(*t, scratch, nullptr);
  check(root, *j);
  return eng::Assets::Errors().size() == before;
}

bool CheckRoomFile(const std::string& path) {
  return CheckFile(path, [&](eng::SceneObject& root, const eng::Json& j) {
    // Corridor templates share the folder and carry no RoomPrefab.
    const RoomPrefab* room = root.GetComponent<RoomPrefab>();
    if (!room) return;
    // With RoomPrefab second in the list, a bad room type is reported as the path, then ":
    // /components/1/roomType: ...".
    const std::string at = path + ": " + ComponentPointer(j, "RoomPrefab");
    for (const std::string& p : room->CheckLayout()) eng::Assets::ReportError(at + p);
    const int32_t type = static_cast<int32_t>(room->roomType);
    // Compared as a number because the field can hold a value that has no enumerator: 0 to 2 pass,
    // -1 or 3 is reported.
    if (type < 0 || type > 2)
      eng::Assets::ReportError(at + "/roomType: " + std::to_string(type) + " is not a room type (0 normal, 1 endroom, 2 boss)");
  });
}

bool CheckGeneratorFile(const std::string& path) {
  return CheckFile(path, [&](eng::SceneObject& root, const eng::Json& j) {
    LevelPrefabSticher* generator = root.GetComponent<LevelPrefabSticher>();
    // A template without a generator on its root passes once it loads cleanly.
    if (!generator) return;
    const std::string at = path + ": " + ComponentPointer(j, "LevelPrefabSticher");
    // Room layouts are reported with their own files.
    for (const std::string& p : generator->CheckSettings(false)) eng::Assets::ReportError(at + p);
  });
}

}  // namespace

void RegisterDungeonTypes() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  auto& registry = eng::TypeRegistry::Instance();
  registry.RegisterComponent<RoomPrefab>("RoomPrefab");
  registry.RegisterComponent<LevelPrefabSticher>("LevelPrefabSticher");
  registry.RegisterComponent<ExitBlocker>("ExitBlocker");
  registry.RegisterComponent<TimedExit>("TimedExit");
  registry.RegisterComponent<NavMeshBaker>("NavMeshBaker");
  registry.RegisterComponent<LightProbeBaker>("LightProbeBaker");
  registry.RegisterComponent<MaterialOffsetAnimator>("MaterialOffsetAnimator");
  registry.RegisterComponent<HordeSpawner>("HordeSpawner");
  registry.RegisterComponent<Bravik::Tools::CollisionGenerator>("CollisionGenerator");
  registry.RegisterAsset<HordeData>("HordeData");
  registry.RegisterAsset<HordesDatabase>("HordesDatabase");
  registry.RegisterComponent<LayoutPreview>("LayoutPreview");
  registry.RegisterComponent<Bravik::Achievements::AchievementsGameListener>("AchievementsGameListener");
  eng::ContentCheck::AddFormat("rooms/", CheckRoomFile);
  eng::ContentCheck::AddFormat("dungeon/", CheckGeneratorFile);
}

}  // namespace LevelGeneration
