// The end point of coin flights (an object placed at the coin counter) and the pool of idle coin
// effects. One per scene: a second one logs an error and stays out of the way. Breaking a prop
// calls Pickup; the gold is credited when the coins arrive, not at the break.
#pragma once

#include "engine/assets/Fields.h"
#include "engine/assets/References.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

#include <cstdint>
#include <vector>

class CoinEffect;

class CoinPicker final : public eng::Component {
 public:
  static CoinPicker* Instance() { return _instance; }

  // Flies `coinsToAdd` coins from `startPosition` to this picker over pickupTime seconds.
  void Pickup(const eng::Vec3& startPosition, int32_t coinsToAdd);
  // An effect that has finished goes back to the idle pool (switched off).
  void DisableCoinEffect(CoinEffect* effect);
  // Credits the hero's gold.
  static void AddCoins(int32_t coinsAmount);

  size_t IdleEffects() const { return effectsPool.size(); }

  void Awake() override;
  void OnDestroy() override;

  eng::TemplateRef effectPrefab;  // a template with a CoinEffect
  float pickupTime = 1;           // seconds of flight
  ENG_FIELDS(effectPrefab, pickupTime)

 private:
  static inline CoinPicker* _instance = nullptr;
  std::vector<eng::Ref<CoinEffect>> effectsPool;
};
