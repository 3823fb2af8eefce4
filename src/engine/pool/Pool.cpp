/*
 * Keeps copies of a template in slots that are reused rather than removed. Spawning takes a
 * sleeping slot or builds one, places the copy and wakes it; despawning puts it to sleep under the
 * pool's root object. The root's Update drives Tick for delayed despawns, and its OnDestroy takes
 * the pool out of the name registry that PoolManager searches.
 */
#include "engine/pool/Pool.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <map>

namespace eng {
namespace {

// The transparent comparator lets Find look up a string_view without building a string.
std::map<std::string, PoolRoot*, std::less<>>& Registry() {
  static std::map<std::string, PoolRoot*, std::less<>> pools;
  return pools;
}

}  // namespace

Pool::Pool(std::string name, const Template& prefab, PoolRoot& root) : _name(std::move(name)), _prefab(&prefab), _root(&root) {}

Pool::Instance* Pool::Find(const Transform& t) {
  auto it = _index.find(&t);
  return it == _index.end() ? nullptr : &_instances[it->second];
}

const Pool::Instance* Pool::Find(const Transform& t) const {
  auto it = _index.find(&t);
  return it == _index.end() ? nullptr : &_instances[it->second];
}

Pool::Instance& Pool::Take() {
  // A slot whose transform has gone is passed over but stays in the vector, so the positions
  // stored in _index remain valid.
  for (Instance& i : _instances)
    if (!i.spawned && i.transform) return i;
  // A new copy, built asleep under the pool root and woken by the caller once placed.
  Scene& scene = *_root->Owner().GetScene();
  SceneObject& o = InstantiateDormant(*_prefab, scene, &_root->GetTransform());
  o.SetActive(false);
  scene.MakeLive(o);
  // Must come before the push_back: the size is then the slot about to be filled, 3 when three
  // copies exist.
  _index[&o.GetTransform()] = _instances.size();
  _instances.push_back({Ref<Transform>(&o.GetTransform())});
  return _instances.back();
}

Transform& Pool::Spawn(const Vec3& position, const Quat& rotation) {
  Instance& i = Take();
  Transform& t = *i.transform;
  t.SetParent(nullptr, false);
  t.SetPositionAndRotation(position, rotation);
  // The slot is complete before the copy wakes, and i is not used after that, since a nested spawn
  // could grow _instances and move it.
  i.spawned = true;
  i.despawnAt = -1;
  t.Owner().SetActive(true);
  return t;
}

Transform& Pool::Spawn(Transform& parent) {
  Instance& i = Take();
  Transform& t = *i.transform;
  t.SetParent(&parent, false);
  // Puts back the template's pose, which an earlier use may have changed.
  t.SetLocalPosition(_prefab->Position());
  t.SetLocalRotation(_prefab->Rotation());
  i.spawned = true;
  i.despawnAt = -1;
  t.Owner().SetActive(true);
  return t;
}

bool Pool::Despawn(Transform& instance) {
  Instance* i = Find(instance);
  if (!i || !i->spawned) return false;
  // Cleared before switching off, so a repeated call for the same copy returns false.
  i->spawned = false;
  i->despawnAt = -1;
  instance.Owner().SetActive(false);
  instance.SetParent(&_root->GetTransform(), false);
  return true;
}

bool Pool::Despawn(Transform& instance, float delay) {
  if (delay <= 0) return Despawn(instance);
  Instance* i = Find(instance);
  if (!i || !i->spawned) return false;
  // Stored as an absolute time: a delay of 2 at time 10 gives 12, and the first Tick at or past 12
  // ends it.
  i->despawnAt = Time::Elapsed() + delay;
  return true;
}

bool Pool::IsSpawned(const Transform& instance) const {
  const Instance* i = Find(instance);
  return i && i->spawned;
}

size_t Pool::SpawnedCount() const {
  size_t n = 0;
  for (const Instance& i : _instances) n += i.spawned && i.transform;
  return n;
}

void Pool::Tick() {
  const double now = Time::Elapsed();
  // Goes by index and rereads the size, because code run by a despawn may spawn and reallocate the
  // vector.
  for (size_t k = 0; k < _instances.size(); ++k) {
    Instance& i = _instances[k];
    if (i.spawned && i.despawnAt >= 0 && i.despawnAt <= now && i.transform) Despawn(*i.transform);
  }
}

void PoolRoot::Update() {
  if (_pool) _pool->Tick();
}

void PoolRoot::OnDestroy() {
  if (!_pool) return;
  auto& pools = Registry();
  auto it = pools.find(_pool->Name());
  // Erases the name only while it still maps to this root.
  if (it != pools.end() && it->second == this) pools.erase(it);
}

Pool* PoolManager::Find(std::string_view name) {
  auto& pools = Registry();
  auto it = pools.find(name);
  return it == pools.end() ? nullptr : it->second->GetPool();
}

Pool& PoolManager::Create(std::string name, const Template& prefab) {
  // For a name already registered, the given prefab is ignored.
  if (Pool* existing = Find(name)) return *existing;
  SceneObject& holder = Engine::Instance().ActiveScene().CreateObject("Pool " + name);
  PoolRoot& root = holder.AddComponent<PoolRoot>();
  root._pool = std::make_unique<Pool>(name, prefab, root);
  Registry()[name] = &root;
  return *root._pool;
}

size_t PoolManager::Count() { return Registry().size(); }

}  // namespace eng
