// Object pools: reusable copies of one template, registered by name. Spawning takes a
// despawned copy (or builds a new one), places it and switches it on; despawning switches it off
// and keeps it for the next spawn. A pool lives in the active scene and ends with it.
#pragma once

#include "engine/assets/Template.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace eng {

class PoolRoot;

class Pool {
 public:
  Pool(std::string name, const Template& prefab, PoolRoot& root);
  const std::string& Name() const { return _name; }
  const Template& Prefab() const { return *_prefab; }

  // At a world position and rotation, at the scene root.
  Transform& Spawn(const Vec3& position, const Quat& rotation);
  // Under `parent`, at the template's own local pose.
  Transform& Spawn(Transform& parent);
  // Switches the copy off at once and cancels a pending delayed despawn. False when the
  // transform is not a currently spawned copy of this pool.
  bool Despawn(Transform& instance);
  // Despawns after `delay` scaled seconds (a later call replaces the earlier delay).
  bool Despawn(Transform& instance, float delay);
  bool IsSpawned(const Transform& instance) const;
  size_t SpawnedCount() const;
  size_t Size() const { return _instances.size(); }

  // Runs due delayed despawns (the pool's root object calls it every frame).
  void Tick();

 private:
  struct Instance {
    Ref<Transform> transform;
    bool spawned = false;
    double despawnAt = -1;  // scaled time; -1: none
  };
  Instance* Find(const Transform& t);
  const Instance* Find(const Transform& t) const;
  Instance& Take();

  std::string _name;
  const Template* _prefab;
  PoolRoot* _root;
  std::vector<Instance> _instances;
  std::unordered_map<const Transform*, size_t> _index;
};

// The registry of pools by name.
class PoolManager {
 public:
  static Pool* Find(std::string_view name);
  // Creates the pool (with a root object in the active scene), or returns the existing one.
  static Pool& Create(std::string name, const Template& prefab);
  static size_t Count();
};

// The scene object that holds a pool's despawned copies; ending it ends the pool.
class PoolRoot final : public Component {
 public:
  void Update() override;
  void OnDestroy() override;
  Pool* GetPool() const { return _pool.get(); }

 private:
  friend class PoolManager;
  std::unique_ptr<Pool> _pool;
};

}  // namespace eng
