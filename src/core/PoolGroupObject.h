// Puts its PoolObject in a pool group: each spawn joins the group, pushing out the oldest member
// when the group is full; each despawn of its own leaves it.
#pragma once

#include "core/PoolGroupData.h"
#include "engine/assets/Fields.h"
#include "engine/assets/References.h"
#include "engine/core/Component.h"

class PoolObject;

class PoolGroupObject final : public eng::Component {
 public:
  const PoolGroupData* PoolGroup() const { return _poolGroup.Get(); }
  class PoolObject* PoolObject() const { return _poolObject; }

  void Init();
  void Spawn(class PoolObject* poolObject);
  void Despawn(class PoolObject* poolObject);

  void Awake() override { Init(); }
  void OnDestroy() override;

  eng::AssetRef<PoolGroupData> _poolGroup;
  ENG_FIELDS(_poolGroup)

 private:
  class PoolObject* _poolObject = nullptr;
  bool _init = false;
};
