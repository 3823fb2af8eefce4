/*
 * Enters the run's scene components and its statue offer assets in the engine's shared type
 * registry, each under a string that matches its class name.
 */
#include "progression/run/RunTypes.h"

#include "engine/assets/TypeRegistry.h"
#include "progression/run/ProgressManager.h"
#include "progression/run/StatueShop.h"
#include "progression/run/StatueUpgradeAlly.h"
#include "progression/run/StatueUpgradeItem.h"
#include "progression/run/StatueUpgradeStats.h"
#include "progression/run/StatueUpgradesDatabase.h"
#include "progression/run/SummaryTracker.h"

void RegisterRunTypes() {
  auto& registry = eng::TypeRegistry::Instance();
  registry.RegisterComponent<ProgressManager>("ProgressManager");
  registry.RegisterComponent<SummaryTracker>("SummaryTracker");
  registry.RegisterComponent<StatueShop>("StatueShop");
  registry.RegisterAsset<StatueUpgradesDatabase>("StatueUpgradesDatabase");
  // The base kind is registered beside its three subclasses; its own ApplyUpgrade is empty, so a
  // boon of exactly this type leaves the buyer unchanged.
  registry.RegisterAsset<StatueUpgrade>("StatueUpgrade");
  registry.RegisterAsset<StatueUpgradeStats>("StatueUpgradeStats");
  registry.RegisterAsset<StatueUpgradeAlly>("StatueUpgradeAlly");
  registry.RegisterAsset<StatueUpgradeItem>("StatueUpgradeItem");
}
