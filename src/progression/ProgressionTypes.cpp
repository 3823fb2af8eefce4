/*
 * Ties the progression classes to the names under which the engine's type registry knows them.
 * Components, such as the save manager, and assets, such as the level curves and items, go through
 * separate registration calls on the one shared registry.
 */
#include "progression/ProgressionTypes.h"

#include "engine/assets/TypeRegistry.h"
#include "progression/AchievementAsset.h"
#include "progression/AchievementsManager.h"
#include "progression/AchievementsTracker.h"
#include "progression/ArmorItem.h"
#include "progression/CountAchievementAsset.h"
#include "progression/DungeonLevelAchievementAsset.h"
#include "progression/InventoryItem.h"
#include "progression/LevelProgressAdditive.h"
#include "progression/LevelProgressExponential.h"
#include "progression/SaveManager.h"
#include "progression/SaveableAsset.h"
#include "progression/WeaponItem.h"

// Each class is paired with a literal string, so the registered name does not follow a rename in
// C++. The achievement classes are registered without their namespace.
void RegisterProgressionTypes() {
  auto& registry = eng::TypeRegistry::Instance();
  registry.RegisterComponent<SaveManager>("SaveManager");
  registry.RegisterAsset<LevelProgressAdditive>("LevelProgressAdditive");
  registry.RegisterAsset<LevelProgressExponential>("LevelProgressExponential");
  registry.RegisterAsset<SaveableAssetInt>("SaveableAssetInt");
  registry.RegisterAsset<SaveableAssetLong>("SaveableAssetLong");
  registry.RegisterAsset<InventoryItem>("InventoryItem");
  // EquipmentItem has no include of its own above; its definition arrives through one of the other
  // progression headers.
  registry.RegisterAsset<EquipmentItem>("EquipmentItem");
  registry.RegisterAsset<WeaponItem>("WeaponItem");
  registry.RegisterAsset<ArmorItem>("ArmorItem");
  registry.RegisterComponent<Bravik::Achievements::AchievementsTracker>("AchievementsTracker");
  registry.RegisterAsset<Bravik::Achievements::AchievementsManager>("AchievementsManager");
  registry.RegisterAsset<Bravik::Achievements::AchievementAsset>("AchievementAsset");
  registry.RegisterAsset<Bravik::Achievements::DungeonLevelAchievementAsset>("DungeonLevelAchievementAsset");
  registry.RegisterAsset<Bravik::Achievements::CountAchievementAsset>("CountAchievementAsset");
}
