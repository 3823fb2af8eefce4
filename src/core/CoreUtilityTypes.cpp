/*
 * Registers the curve asset and the random-chance assets by name; RegisterCoreTypes calls it as
 * part of the core registration.
 */
#include "core/CoreUtilityTypes.h"

#include "core/CurveAsset.h"
#include "core/RandomChanceGameObject.h"
#include "core/RandomChanceItem.h"
#include "core/RandomChanceItemClass.h"
#include "core/RandomChanceNumber.h"
#include "core/RandomChanceString.h"
#include "engine/assets/TypeRegistry.h"

void RegisterCoreUtilityTypes() {
  using namespace Bravik::Tools;
  auto& registry = eng::TypeRegistry::Instance();
  // AdvanceAnimationCurve can refer to this asset type in its _curveAsset field. The names are
  // given without the Bravik::Tools namespace.
  registry.RegisterAsset<CurveAsset>("CurveAsset");
  registry.RegisterAsset<RandomChanceGameObject>("RandomChanceGameObject");
  registry.RegisterAsset<RandomChanceItem>("RandomChanceItem");
  registry.RegisterAsset<RandomChanceItemClass>("RandomChanceItemClass");
  registry.RegisterAsset<RandomChanceNumber>("RandomChanceNumber");
  registry.RegisterAsset<RandomChanceString>("RandomChanceString");
}
