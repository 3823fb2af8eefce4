/*
 * Sends coin effects to its own transform and keeps finished ones for reuse. Pickup takes an
 * effect from the pool or instantiates one, and the effect later calls AddCoins on arrival and
 * DisableCoinEffect when done.
 */
#include "dungeon/props/CoinPicker.h"

#include "core/GameManager.h"
#include "dungeon/props/CoinEffect.h"
#include "engine/assets/Template.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

void CoinPicker::Awake() {
  if (_instance && _instance != this) {
    eng::Log::Error("Multiple coin pickers active on scene.");
    return;
  }
  _instance = this;
}

void CoinPicker::OnDestroy() {
  // Only the registered picker clears the pointer, so destroying a duplicate leaves the first one
  // in place.
  if (_instance == this) _instance = nullptr;
}

void CoinPicker::Pickup(const eng::Vec3& startPosition, int32_t coinsToAdd) {
  CoinEffect* effect = nullptr;
  while (!effect && !effectsPool.empty()) {
    effect = effectsPool.back().Get();  // skips effects destroyed with their scene part
    effectsPool.pop_back();
  }
  if (!effect) {
    if (!effectPrefab) {
      // Without the look the coins still arrive.
      AddCoins(coinsToAdd);
      return;
    }
    eng::SceneObject& copy = eng::Instantiate(*effectPrefab.Get(), startPosition, effectPrefab->Rotation());
    effect = copy.GetComponent<CoinEffect>();
    if (!effect) {
      eng::Log::Error("Coin effect template ", effectPrefab.Path(), " has no CoinEffect");
      // Credited at once, since no flight will do it later.
      AddCoins(coinsToAdd);
      return;
    }
  }
  effect->StartPickup(startPosition, &GetTransform(), pickupTime, coinsToAdd);
}

void CoinPicker::DisableCoinEffect(CoinEffect* effect) {
  if (!effect) return;
  effect->Owner().SetActive(false);
  effectsPool.emplace_back(effect);
}

void CoinPicker::AddCoins(int32_t coinsAmount) {
  // Without player data the amount is dropped silently.
  if (PlayerStats* stats = GameManager::PlayerData()) stats->AddGold(coinsAmount);
}
