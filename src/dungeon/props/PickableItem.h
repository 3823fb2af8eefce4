// Something lying in the world that the hero picks up: an item (weapon, armour, key) dropped from
// a chest, a broken prop or a dying character. A launched pickable flies, bounces on the terrain
// and settles (it cannot be picked while in flight), then hovers over its ground point with the
// glow of its equipment level. Picked by interaction (with the pick animation and the item's
// message) or, with _autoPickup, by touching it. Driven by the game manager's managed loop;
// registered as pickable and interactable by its own transform.
#pragma once

#include "core/IInteractable.h"
#include "core/IUpdateable.h"
#include "engine/assets/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "progression/InventoryItem.h"

#include <memory>

namespace eng {
class Material;
class Mesh;
class SceneObject;
class SphereCollider;
}  // namespace eng

class PickableItem : public eng::Component, public IUpdateable, public IInteractable {
 public:
  using Character = Bravik::FightSystem::Character;

  // A pickable in reach asks for its pick-up prompt (DisplayInfo); the UI listens (core/Seams.h).
  static inline eng::Event<Character*, PickableItem*> OnPickablePopup;

  const InventoryItem* Item() const { return _item; }
  const eng::Vec3& Base() const { return _base; }
  bool HaveForces() const { return _haveForces; }
  const eng::Vec3& Velocity() const { return _velocity; }
  int32_t Bounces() const { return _bounces; }
  eng::SceneObject* ParticlesInstance() const { return _particlesInstance.Get(); }

  void SetItem(const InventoryItem* item) { SetItem(item, eng::Vec3(0), nullptr, nullptr, 1); }
  void SetItem(const InventoryItem* item, const eng::Vec3& forces) { SetItem(item, forces, nullptr, nullptr, 1); }
  // A zero `forces` lays it down at once; otherwise it is launched with that velocity. A given
  // mesh and material replace its look; `scale` sizes the look.
  void SetItem(const InventoryItem* item, const eng::Vec3& forces, std::shared_ptr<eng::Mesh> mesh,
               std::shared_ptr<eng::Material> material, float scale);
  // Finds its ground point under it and, for weapons and armour whose item shows effects, spawns
  // the glow of the item's equipment level there.
  void VisualizeItem();
  virtual void Pick(Character* picker);
  virtual void AutoPick(Character* picker);
  // Back to its pool (or destroyed when it was not spawned from one), with its glow.
  void Despawn();

  // --- managed loop
  void AddUpdateable() override;
  void ManagedUpdate() override;
  void RemoveUpdateable() override;
  void ManagedFixedUpdate() override;
  void ManagedLateUpdate() override {}

  // --- interaction
  void Interact(Character* interacter) override;
  void AddInteractable() override;
  void RemoveInteractable() override {}  // pooled pickables stay registered
  void DisplayInfo(Character* interacter) override;
  eng::SceneObject* GetGameObject() override { return &Owner(); }

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void OnTriggerEnter(eng::Collider& other) override;

  bool _autoPickup = false;
  bool _playerOnly = false;
  eng::AssetRef<InventoryItem> _authoredItem;  // what a placed pickable carries before any SetItem
  ENG_FIELDS(_autoPickup, _playerOnly, _authoredItem)

 protected:
  // The item goes to the picker's inventory; false without one.
  static bool GiveItem(Character& picker, const InventoryItem& item);

 private:
  void Setup();
  void SubscribeLevelGenerated(bool on);
  void Fly(float step);
  void DespawnGlow();

  const InventoryItem* _item = nullptr;
  eng::Ref<eng::SphereCollider> _collider;
  eng::Ref<eng::SceneObject> _particlesInstance;
  eng::Vec3 _base{0};
  eng::Vec3 _velocity{0};
  bool _haveForces = false;
  int32_t _bounces = 0;
  bool _setup = false;
  bool _registered = false;  // in the managed loop
  eng::Event<>::Token _levelToken = 0;
  const void* _levelSource = nullptr;  // the generator whose event it listens to
};
