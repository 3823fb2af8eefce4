/*
 * Fills the engine's type registry with the prop components and the methods that can be called on
 * them by name. It also adds a load check for the props' animation clips and installs the shared
 * spawner for item drops. The whole setup is one call to RegisterDungeonPropTypes, which takes no
 * input and reports no result.
 */
#include "dungeon/props/DungeonPropTypes.h"

#include "dungeon/props/BreakableObject.h"
#include "dungeon/props/Chest.h"
#include "dungeon/props/CoinEffect.h"
#include "dungeon/props/CoinPicker.h"
#include "dungeon/props/ContactEvent.h"
#include "dungeon/props/DamageAreaTrap.h"
#include "dungeon/props/EventInteractable.h"
#include "dungeon/props/EventPickable.h"
#include "dungeon/props/HealthPickable.h"
#include "dungeon/props/PickableCoin.h"
#include "dungeon/props/PickableItem.h"
#include "dungeon/props/PickableSpawner.h"
#include "dungeon/props/RailTrap.h"
#include "dungeon/props/TrapSwitch.h"
#include "engine/animation/AnimationClip.h"
#include "engine/assets/Asset.h"
#include "engine/assets/ContentCheck.h"
#include "engine/assets/TypeRegistry.h"

namespace {
// Switch is a member of the base Trap, so it is registered again under the name of each concrete
// trap.
template <class T>
void RegisterTrapMethods(eng::TypeRegistry& registry, const char* name) {
  registry.RegisterComponent<T>(name);
  registry.RegisterMethod<Trap>(name, "Switch", &Trap::Switch);
}
}  // namespace

void RegisterDungeonPropTypes() {
  eng::TypeRegistry& registry = eng::TypeRegistry::Instance();
  // The strings are the lookup keys, independent of the C++ names: renaming a class does not
  // change its key, and changing a key cuts off whatever looks it up.
  registry.RegisterComponent<PickableItem>("PickableItem");
  registry.RegisterComponent<EventPickable>("EventPickable");
  registry.RegisterComponent<HealthPickable>("HealthPickable");
  registry.RegisterComponent<Chest>("Chest");
  registry.RegisterMethod<Chest>("Chest", "Open", &Chest::Open);
  registry.RegisterComponent<EventInteractable>("EventInteractable");
  registry.RegisterComponent<CoinPicker>("CoinPicker");
  registry.RegisterComponent<CoinEffect>("CoinEffect");
  registry.RegisterComponent<PickableCoin>("PickableCoin");
  registry.RegisterMethod<PickableCoin>("PickableCoin", "Pickup", &PickableCoin::Pickup);
  registry.RegisterComponent<BreakableObject>("BreakableObject");
  // Break is overloaded, so the cast is needed to select the version without arguments.
  registry.RegisterMethod<BreakableObject>("BreakableObject", "Break", static_cast<void (BreakableObject::*)()>(&BreakableObject::Break));
  RegisterTrapMethods<DamageAreaTrap>(registry, "DamageAreaTrap");
  RegisterTrapMethods<RailTrap>(registry, "RailTrap");
  registry.RegisterComponent<TrapSwitch>("TrapSwitch");
  registry.RegisterMethod<TrapSwitch>("TrapSwitch", "Switch", &TrapSwitch::Switch);
  registry.RegisterComponent<ContactEvent>("ContactEvent");
  registry.RegisterMethod<ContactEvent>("ContactEvent", "TriggerContact", &ContactEvent::TriggerContact);
  // The props' own clips (lids, spikes, plates) live beside their templates.
  eng::ContentCheck::AddFormat("templates/props/clips/", [](const std::string& path) {
    const size_t before = eng::Assets::Errors().size();
    // A clip passes only if it loads and the load records no new error. If the list held 3 errors
    // before and holds 4 after, the check fails even though a clip came back.
    return eng::AnimationClip::Load(path) != nullptr && eng::Assets::Errors().size() == before;
  });
  ItemSpawner::SetCurrent(&PickableSpawner::Shared());
}
