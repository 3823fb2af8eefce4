/*
 * Turns a dropped item into a pickable in the world: obtains an instance of the template, finds
 * its PickableItem and gives it the item, launch forces and look through SetItem.
 */
#include "dungeon/props/PickableSpawner.h"

#include "core/GameManager.h"
#include "dungeon/props/PickableItem.h"
#include "engine/assets/Template.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "dungeon/props/PropLooks.h"

void PickableSpawner::SpawnPickable(const eng::Template& pickable, const InventoryItem& item, const eng::Vec3& point,
                                    const eng::Vec3& forces) {
  GameManager* manager = GameManager::Instance();
  eng::SceneObject* instance = nullptr;
  // With a manager, a Spawn that gives null drops nothing; the direct copy is only for running
  // without one.
  if (manager) {
    if (eng::Transform* t = manager->Spawn(&pickable, point, pickable.Rotation())) instance = &t->Owner();
  } else {
    instance = &eng::Instantiate(pickable, point, pickable.Rotation());
  }
  if (!instance) return;
  PickableItem* target = instance->GetComponent<PickableItem>();
  if (!target) {
    eng::Log::Error("Pickable template ", pickable.Path(), " has no PickableItem: dropped item ", item.Name(),
                    " is lost");
    // Nothing could carry the item on this instance, so it is removed instead of being left in the
    // world.
    if (!manager || !manager->Despaw(instance)) eng::Destroy(*instance);
    return;
  }
  std::shared_ptr<eng::Material> material =
      item.PickableMaterial() ? props::MaterialOr(item.PickableMaterial(), eng::Color{1, 1, 1, 1}) : nullptr;
  target->SetItem(&item, forces, props::PrimitiveMesh(item._pickableMesh), std::move(material), item._pickableScale);
}

PickableSpawner& PickableSpawner::Shared() {
  // Built on the first call and kept until the process ends; callers do not own it.
  static PickableSpawner spawner;
  return spawner;
}
