/*
 * Passes its PoolObject's spawn and despawn events on to PoolGroupsManager, which keeps the
 * group's slots.
 */
#include "core/PoolGroupObject.h"

#include "core/PoolGroupsManager.h"
#include "core/PoolObject.h"
#include "engine/core/SceneObject.h"

void PoolGroupObject::Init() {
  // Awake and both handlers call this; a second subscription would report each spawn twice.
  if (_init) return;
  _init = true;
  _poolObject = GetComponent<class PoolObject>();
  if (!_poolObject) return;
  _poolObject->OnSpawn.Subscribe(this, &PoolGroupObject::Spawn);
  _poolObject->OnDespawn.Subscribe(this, &PoolGroupObject::Despawn);
}

void PoolGroupObject::Spawn(class PoolObject*) {
  Init();
  PoolGroupsManager::Spawn(this);
}

void PoolGroupObject::Despawn(class PoolObject*) {
  Init();
  PoolGroupsManager::Despawn(this);
}

void PoolGroupObject::OnDestroy() {
  // A destroyed member must not stay in its group's slots (the slots outlive scenes).
  PoolGroupsManager::Forget(this);
  if (_poolObject) {
    // Ends the subscriptions, so later events do not call a destroyed object.
    _poolObject->OnSpawn.UnsubscribeAll(this);
    _poolObject->OnDespawn.UnsubscribeAll(this);
  }
}
