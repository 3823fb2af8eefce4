/*
 * Looks rooms up by template address; the first request for a template instantiates a dormant copy
 * and remembers the RoomPrefab found on its root.
 */
#include "dungeon/RoomPrototypes.h"

#include "dungeon/RoomPrefab.h"
#include "engine/assets/Template.h"
#include "engine/core/Scene.h"

namespace LevelGeneration {

RoomPrototypes::RoomPrototypes() : _scene(std::make_unique<eng::Scene>("room-prototypes", -1)) {}

RoomPrototypes::~RoomPrototypes() = default;

const RoomPrefab* RoomPrototypes::Get(const eng::Template* t) {
  if (!t) return nullptr;
  if (auto it = _rooms.find(t); it != _rooms.end()) return it->second;
  eng::SceneObject& copy = eng::InstantiateDormant(*t, *_scene, nullptr);
  RoomPrefab* room = copy.GetComponent<RoomPrefab>();
  if (room) room->SetSourceTemplate(t);
  // A null result is stored too, so a template without a RoomPrefab is copied only once.
  _rooms.emplace(t, room);
  return room;
}

}  // namespace LevelGeneration
