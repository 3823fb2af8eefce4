/*
 * Limits how many members of a group are live by giving each group a fixed row of slots. A spawn
 * makes the row if needed, closes gaps, pushes out the front member when every slot is taken and
 * then puts the newcomer in the first free slot. Despawn and Forget empty a slot and close the
 * gap, so order in the row stays order of age.
 */
#include "core/PoolGroupsManager.h"

#include "core/GameManager.h"
#include "core/PoolGroupObject.h"
#include "core/PoolObject.h"
#include "engine/assets/Asset.h"
#include "engine/core/Transform.h"

#include <algorithm>
#include <unordered_map>

namespace {
std::unordered_map<const PoolGroupData*, std::vector<PoolGroupObject*>>& Groups() {
  static std::unordered_map<const PoolGroupData*, std::vector<PoolGroupObject*>> groups;
  static uint64_t generation = 0;
  // Records from before a reload may be gone, so their addresses cannot stay as keys.
  if (generation != eng::Assets::Generation()) {
    groups.clear();  // the group records were reloaded
    generation = eng::Assets::Generation();
  }
  return groups;
}
}  // namespace

void PoolGroupsManager::Spawn(PoolGroupObject* newObject) {
  const PoolGroupData* data = newObject->PoolGroup();
  if (!data) return;
  auto [it, made] = Groups().try_emplace(data);
  std::vector<PoolGroupObject*>& group = it->second;
  // The cap is read once, when the slots are made; a negative one counts as 0.
  if (made) group.assign(static_cast<size_t>(std::max(0, data->MaxAmount())), nullptr);
  Sort(group);
  PoolGroupObject* next = nullptr;
  if (IsFull(group, next)) DespawnNext(group);
  SpawnNext(group, newObject);
}

void PoolGroupsManager::Despawn(PoolGroupObject* oldObject) {
  auto it = Groups().find(oldObject->PoolGroup());
  if (it == Groups().end()) return;
  std::vector<PoolGroupObject*>& group = it->second;
  Sort(group);
  auto slot = std::find(group.begin(), group.end(), oldObject);
  if (slot != group.end()) *slot = nullptr;
  Sort(group);
}

void PoolGroupsManager::Sort(std::vector<PoolGroupObject*>& group) {
  // Moves the next filled slot into each gap, keeping the order: [-, B, -, D] becomes [B, -, -,
  // D], then [B, D, -, -].
  for (size_t j = 0; j < group.size(); ++j) {
    if (group[j]) continue;
    for (size_t k = j + 1; k < group.size(); ++k)
      if (group[k]) {
        group[j] = group[k];
        group[k] = nullptr;
        break;
      }
  }
}

bool PoolGroupsManager::IsFull(const std::vector<PoolGroupObject*>& group, PoolGroupObject*& next) {
  // all_of is true for an empty range, so a group without slots has to be ruled out first.
  const bool full = !group.empty() && std::all_of(group.begin(), group.end(), [](auto* m) { return m != nullptr; });
  next = full ? group.front() : nullptr;
  return full;
}

void PoolGroupsManager::DespawnNext(std::vector<PoolGroupObject*>& group) {
  for (auto& slot : group) {
    if (!slot) continue;
    PoolGroupObject* oldest = slot;
    // Emptied before the despawn, so the row no longer holds the member while the game manager
    // works on it.
    slot = nullptr;
    // Straight through the game manager: the oldest member's own OnDespawn is not raised.
    if (GameManager* gm = GameManager::Instance(); gm && oldest->PoolObject())
      gm->Despaw(&oldest->PoolObject()->GetTransform());
    break;
  }
  Sort(group);
}

void PoolGroupsManager::SpawnNext(std::vector<PoolGroupObject*>& group, PoolGroupObject* next) {
  auto slot = std::find(group.begin(), group.end(), nullptr);
  if (slot != group.end()) *slot = next;
  Sort(group);
}

const std::vector<PoolGroupObject*>& PoolGroupsManager::Slots(const PoolGroupData* group) {
  // Gives the returned reference something that outlives the call.
  static const std::vector<PoolGroupObject*> none;
  auto it = Groups().find(group);
  return it == Groups().end() ? none : it->second;
}

void PoolGroupsManager::Forget(PoolGroupObject* object) {
  for (auto& [data, group] : Groups()) {
    std::replace(group.begin(), group.end(), object, static_cast<PoolGroupObject*>(nullptr));
    Sort(group);
  }
}

void PoolGroupsManager::Clear() { Groups().clear(); }
