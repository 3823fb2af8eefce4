/*
 * Enters the curve asset and the RandomChance assets in the engine's type registry, each under a
 * string equal to its class name.
 */
#include "core/CoreUtilityTypes.h"

#include "core/RandomChanceItem.h"
#include "core/RandomChanceItemClass.h"
#include "core/tools/CurveAsset.h"
#include "core/tools/RandomChanceGameObject.h"
#include "core/tools/RandomChanceNumber.h"
#include "core/tools/RandomChanceString.h"
#include "engine/assets/TypeRegistry.h"

void RegisterCoreUtilityTypes() {
  using namespace Bravik::Tools;
  // The using-directive above lets classes from Bravik::Tools be named without their namespace;
  // the registered strings carry no namespace either.
  auto& registry = eng::TypeRegistry::Instance();
  registry.RegisterAsset<CurveAsset>("CurveAsset");
  registry.RegisterAsset<RandomChanceGameObject>("RandomChanceGameObject");
  registry.RegisterAsset<RandomChanceItem>("RandomChanceItem");
  registry.RegisterAsset<RandomChanceItemClass>("RandomChanceItemClass");
  registry.RegisterAsset<RandomChanceNumber>("RandomChanceNumber");
  registry.RegisterAsset<RandomChanceString>("RandomChanceString");
}
