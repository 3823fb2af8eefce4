// The slots of every pool group: live members fill slots 0..n-1 without gaps, oldest first.
// A group's slots are made with its first spawned member and live for the whole run.
#pragma once

#include "core/PoolGroupData.h"

#include <vector>

class PoolGroupObject;

class PoolGroupsManager {
 public:
  static void Spawn(PoolGroupObject* newObject);
  static void Despawn(PoolGroupObject* oldObject);

  // The steps of Spawn, on one group's slots.
  static void Sort(std::vector<PoolGroupObject*>& group);
  static bool IsFull(const std::vector<PoolGroupObject*>& group, PoolGroupObject*& next);
  static void DespawnNext(std::vector<PoolGroupObject*>& group);
  static void SpawnNext(std::vector<PoolGroupObject*>& group, PoolGroupObject* next);

  // The slots of a group (empty when none were made yet).
  static const std::vector<PoolGroupObject*>& Slots(const PoolGroupData* group);
  // Removes a destroyed member from its group.
  static void Forget(PoolGroupObject* object);
  // Drops every group (tests).
  static void Clear();
};
