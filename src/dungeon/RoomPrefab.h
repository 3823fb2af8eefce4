// A room template's description for the dungeon: a component on the root of an authored room.
// The layout reads the footprint, the exits and the allowed quarter turns; the room's floor and
// walls are plain child objects. The same component on a placed room runs it during play.
//
// Conventions: the pivot is the centre of the footprint; `size` is the footprint along x and
// z at rotation 0, in world units; a quarter turn about the vertical axis takes the plane point
// (x, z) to (z, -x).
#pragma once

#include "dungeon/Vector2Int.h"
#include "dungeon/records/RoomType.h"
#include "engine/assets/Actions.h"
#include "engine/assets/Fields.h"
#include "engine/assets/References.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/Sprite.h"

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace eng {
class Template;
}

namespace Bravik::FightSystem {
class Character;
}


namespace LevelGeneration {

class RoomPrefab final : public eng::Component {
 public:
  using RoomType = LevelGeneration::RoomType;

  // A doorway: a point on the border of the footprint (y is the doorway floor's height) and
  // the outward direction in the plane, one of (1, 0) = +x, (-1, 0), (0, 1) = +z, (0, -1).
  class RoomExit {
   public:
    RoomExit() = default;
    RoomExit(const eng::Vec3& position, const eng::Vec2& direction) : position(position), direction(direction) {}

    // 0, 90, 180 and 270 degrees about the vertical axis.
    static const std::array<eng::Quat, 4> rotationsByQuarters;
    // (1, 0) -> 0, (-1, 0) -> 180, (0, 1) -> 90, (0, -1) -> 270 degrees.
    static const std::array<std::pair<eng::Vec2, eng::Quat>, 4> rotationsByDirection;
    // The rotationsByDirection entry of a direction, or null for any other vector.
    static const eng::Quat* RotationByDirection(const eng::Vec2& direction);

    // `position` turned by quarterCount mod 4 quarter turns. Computed by swapping and negating
    // components, which equals the rotationsByQuarters rotation without its rounding: rooms
    // that exactly touch must not overlap by a rounding error.
    eng::Vec3 RotatedPosition(int quarterCount) const;
    // 0: (x, y); 1: (y, -x); 2: (-x, -y); 3: (-y, x).
    eng::Vec2 RotatedDirection(int quarterCount) const;

    eng::Vec3 position{0};
    eng::Vec2 direction{0};
    // Wall or door pieces removed when this exit gets a corridor.
    std::vector<eng::ObjectRef<eng::SceneObject>> objectsToDelete;

    ENG_FIELDS(position, direction, objectsToDelete)
  };

  // One wave of enemies: characters the room switches on when the wave spawns, and other
  // objects (no Character) that only count as the wave's content. Characters are held by their
  // objects (the object carries the Character, or holds it below, as an enemy template with its
  // controller on the root does), which keeps the fight headers out of this one.
  class EnemyWave {
   public:
    std::vector<eng::ObjectRef<eng::SceneObject>> spawnedEnemyCharacters;
    std::vector<eng::ObjectRef<eng::SceneObject>> spawnedEnemyGameObjects;
    ENG_FIELDS(spawnedEnemyCharacters, spawnedEnemyGameObjects)
  };

  // Spawn animation settings shared by every room; each wave start copies the generator's.
  static inline eng::Vec2 travelTimeMinMax{0.3f, 0.7f};  // seconds
  static inline float spawnDelay = 0.2f;                  // seconds after the effect arrives
  static inline float spawnEffectHeight = 0.3f;           // units above the character

  // True with no waves or before the first wave; otherwise every character of the current wave
  // that is not on the hero's team is dead (or gone). Objects without a Character are ignored.
  bool AllDead() const;
  // The Character of a wave entry: on the object or below it (switched off or not).
  static Bravik::FightSystem::Character* CharacterOf(eng::SceneObject* entry);
  bool NoEnemies() const { return waves.empty(); }
  // Starts the next wave's spawn animation; false when there is none to start (no more waves,
  // or the next wave is empty: an empty wave ends the sequence).
  bool SpawnNextWave();
  // Advances the spawn animation of the running wave by the frame time.
  void Update() override;

  // (size x, size y) for an even quarterCount, (size y, size x) for an odd one.
  eng::Vec2 RotatedSize(int quarterCount) const;
  // The quarter turns the room may be placed with: 0, then 1, 2, 3 as allowed. Returns the count.
  int AllowedRotations(std::array<int, 4>& out) const;

  // Layout problems of this room, each "/field/...: problem" (exits off the footprint's border,
  // directions that are not one of the four, no exits, an empty footprint). Empty when sound.
  std::vector<std::string> CheckLayout() const;

  // The template this room was copied from (set by the generator on the rooms it reads and
  // spawns; null for rooms made in code).
  const eng::Template* SourceTemplate() const { return _sourceTemplate; }
  void SetSourceTemplate(const eng::Template* t) { _sourceTemplate = t; }

  // --- layout fields
  eng::Vec2 size{0};
  std::vector<RoomExit> exits;
  bool rotatableBy90 = false;
  bool rotatableBy180 = false;
  bool rotatableBy270 = false;
  eng::Sprite icon;                      // minimap icon; empty for none
  RoomType roomType = RoomType::normal;
  // --- designer hooks
  eng::ActionList enterEvent, clearEvent, exitEvent;
  // --- wave settings, read when the level is populated
  eng::Vec2 enemiesBudgetMinMax{0};      // budget of one wave, both ends included
  int32_t maxEnemies = 0;                // most enemies in one wave; 0 or less: no generated waves
  Vector2Int wavesCountMinMax{1, 1};     // both ends included
  // Authored waves; a room that lists any gets no generated ones.
  std::vector<EnemyWave> waves;

  ENG_FIELDS(size, exits, rotatableBy90, rotatableBy180, rotatableBy270, icon, roomType, enterEvent, clearEvent, exitEvent,
             enemiesBudgetMinMax, maxEnemies, wavesCountMinMax, waves)

  // --- run time of the spawn animation
  int32_t currentWave = -1;               // the wave spawned last; -1 before the first
  bool spawning = false;
  std::vector<bool> waitingToShow;        // the travel effect has arrived
  std::vector<bool> spawnComplete;        // the character has been switched on
  eng::Vec3 spawnStartPosition{0};        // the room's pivot when the wave started
  std::vector<float> totalTimeToSpawnCharacters;
  std::vector<float> currentTimeToSpawnCharacters;
  std::vector<eng::Ref<eng::Transform>> travelParticles;
  std::vector<eng::Ref<Bravik::FightSystem::Character>> spawningChars;
  std::vector<eng::Ref<eng::SceneObject>> spawningObjects;  // what is switched on, per character
  int32_t leftToSpawn = 0;

 private:
  const eng::Template* _sourceTemplate = nullptr;
};

}  // namespace LevelGeneration
