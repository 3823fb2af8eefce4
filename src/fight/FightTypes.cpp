/*
 * Makes the fight code reachable from the engine and the core. One call hands the fight's asset
 * and component types to the shared type registry under string names and adds the fight rule to
 * the content check; the reviver passes a request from the core straight on to the character.
 */
#include "fight/FightTypes.h"

#include "core/GameManager.h"
#include "engine/assets/ContentCheck.h"
#include "engine/assets/TypeRegistry.h"
#include "fight/Character.h"
#include "fight/CharacterData.h"
#include "fight/Damageable.h"
#include "fight/FightContentRules.h"
#include "fight/GenericHealth.h"
#include "fight/MimicMeshShadow.h"
#include "fight/MimicSkinnedShadow.h"
#include "fight/Move.h"
#include "fight/Poser.h"
#include "fight/Ragdoll.h"
#include "fight/UnitHealth.h"
#include "fight/records/DamageTypes.h"
#include "fight/records/DeathTypes.h"
#include "fight/records/TeamSettings.h"

void FightReviver::Revive(Bravik::FightSystem::Character& character) { character.Revive(); }

void RegisterFightTypes() {
  // Set before the work starts, so a second call returns at once and no type or rule is added
  // twice.
  static bool done = false;
  if (done) return;
  done = true;
  using namespace Bravik::FightSystem;
  eng::TypeRegistry& registry = eng::TypeRegistry::Instance();
  // The strings are separate from the C++ names, so renaming a class does not change its
  // registered name.
  registry.RegisterAsset<Move>("Move");
  registry.RegisterAsset<CharacterData>("CharacterData");
  registry.RegisterAsset<DamageTypes>("DamageTypes");
  registry.RegisterAsset<DeathTypes>("DeathTypes");
  registry.RegisterAsset<TeamSettings>("TeamSettings");
  registry.RegisterComponent<Bravik::FightSystem::Character>("Character");
  registry.RegisterComponent<GenericHealth>("GenericHealth");
  registry.RegisterComponent<UnitHealth>("UnitHealth");
  registry.RegisterComponent<Damageable>("Damageable");
  registry.RegisterComponent<Ragdoll>("Ragdoll");
  registry.RegisterComponent<Poser>("Poser");
  registry.RegisterComponent<MimicMeshShadow>("MimicMeshShadow");
  registry.RegisterComponent<MimicSkinnedShadow>("MimicSkinnedShadow");
  eng::ContentCheck::AddRule("fight references", FightContentRules::Check);
}
