// Runs a horde in the horde scene: every enemy of the chosen horde is made up front, switched
// off and scaled to nothing at its group's spawn point, then released one by one on the physics
// step. The selection screen stores its choice in SelectedHorde before loading the scene; with
// no choice the horde authored in the scene runs. What ends a horde run lies outside this.
#pragma once

#include "control/AiControllerData.h"
#include "core/tools/Timer.h"
#include "dungeon/HordeData.h"
#include "dungeon/HordesDatabase.h"
#include "engine/assets/Fields.h"
#include "engine/assets/References.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

#include <cstdint>
#include <vector>

namespace Bravik::FightSystem {
class Character;
}

class HordeSpawner final : public eng::Component {
 public:
  // One running group.
  class SpawnerInstance {
   public:
    // Makes the group's Amount copies of its character at the point (plus a random offset
    // inside the unit sphere), switched off and scaled to zero, under `parent`.
    // Each copy without a controller of its own gets an AI tuned by `ai` (none: the AI's defaults).
    SpawnerInstance(const HordeData::SpawnData& spawnData, const eng::Vec3& point, float speed,
                    eng::Transform* parent = nullptr, const AiControllerData* ai = nullptr);
    // One physics step of `step` seconds: the released character, or null.
    Bravik::FightSystem::Character* Tick(float step);
    const std::vector<eng::Ref<Bravik::FightSystem::Character>>& Instances() const { return _instances; }
    int32_t AmountLeft() const { return _amountLeft; }
    // Its first enemy is out.
    bool Started() const { return _next > 0; }

   private:
    const HordeData::SpawnData* _spawnData;
    Bravik::Tools::Timer _startDelay, _spawnRate;
    int32_t _amountLeft = 0;
    eng::Vec3 _point{0};
    float _speedMultiplier = 1;
    std::vector<eng::Ref<Bravik::FightSystem::Character>> _instances;
    size_t _next = 0;
  };

  // Catalogue index chosen on the selection screen; -1 for none. Kept across scene loads.
  static inline int32_t SelectedHorde = -1;

  // The scene's spawner (the last one woken), or null outside the horde arena.
  static HordeSpawner* Instance() { return _instance; }

  eng::AssetRef<HordeData> _testHorde;   // replaced by the selection
  std::vector<eng::Vec3> _points;        // spawn point of each group
  eng::AssetRef<HordesDatabase> _database;
  eng::AssetRef<AiControllerData> _aiData;  // AI of the released enemies
  ENG_FIELDS(_testHorde, _points, _database, _aiData)

  // Every character already in the scene except the hero's.
  void Preinstantiated();
  void SpawnHorde();
  // Would hand the characters' renderers to a mesh-combining component; this engine has none,
  // so the characters keep drawing their own meshes (see the .cpp).
  void BakeCharacters();

  const HordeData* Horde() const { return _horde; }
  // The run's wave: how many groups have released their first enemy, of Waves() in all.
  int32_t Wave() const;
  int32_t Waves() const { return static_cast<int32_t>(_spawnerInstances.size()); }
  const std::vector<SpawnerInstance>& SpawnerInstances() const { return _spawnerInstances; }
  const std::vector<eng::Ref<Bravik::FightSystem::Character>>& SpawnedCharacters() const { return _spawnedCharacters; }

  void Awake() override { _instance = this; }
  void OnDestroy() override {
    if (_instance == this) _instance = nullptr;
  }
  void Start() override;
  void FixedUpdate() override;

 private:
  static inline HordeSpawner* _instance = nullptr;
  const HordeData* _horde = nullptr;
  std::vector<eng::Ref<Bravik::FightSystem::Character>> _spawnedCharacters;
  std::vector<SpawnerInstance> _spawnerInstances;
};
