// The rooms the generator reads: one dormant copy of each room template, kept in a private
// scene that is never played, so that the layout reads a template's RoomPrefab fields without
// placing anything in the level. A copy is made once per template and lives as long as this.
#pragma once

#include <memory>
#include <unordered_map>

namespace eng {
class Scene;
class Template;
}  // namespace eng

namespace LevelGeneration {

class RoomPrefab;

class RoomPrototypes {
 public:
  RoomPrototypes();
  ~RoomPrototypes();
  RoomPrototypes(const RoomPrototypes&) = delete;
  RoomPrototypes& operator=(const RoomPrototypes&) = delete;

  // The RoomPrefab on the root of the template's copy, with its source template set; null when
  // the template is null or its root has no RoomPrefab.
  const RoomPrefab* Get(const eng::Template* t);

 private:
  std::unique_ptr<eng::Scene> _scene;
  std::unordered_map<const eng::Template*, const RoomPrefab*> _rooms;
};

}  // namespace LevelGeneration
