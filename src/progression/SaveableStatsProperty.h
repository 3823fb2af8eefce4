// A stored character stats record: a stats tag of nine floats, nine "_doubles" entries in JSON
// keyed path + "/Health" ... "/GroundRecoveryTime"; the key-value store refuses it.
// Value holds the nine stats in their stored order (the Stat enumeration); the fight code's
// CharacterStats converts to and from this order.
#pragma once

#include "engine/storage/TaggedContent.h"
#include "progression/SaveableProperties.h"

#include <array>

class SaveableStatsProperty final : public SaveableProperties<eng::StatsRecord> {
 public:
  enum Stat : size_t {
    Health, Shield, ShieldRecoveryDelay, ShieldRecoverySpeed, Damage, ForwardSpeed, RotationSpeed, MovementDrag,
    GroundRecoveryTime,
  };
  // The JSON key suffix of each stat, in stored order.
  static constexpr std::array<const char*, 9> kJsonSuffixes = {
      "/Health", "/Shield", "/ShieldRecoveryDelay", "/ShieldRecoverySpeed", "/Damage",
      "/ForwardSpeed", "/RotationSpeed", "/MovementDrag", "/GroundRecoveryTime"};

  using SaveableProperties::SaveableProperties;

  void AddToJsonable(JsonableData& jsonable) const override;
  // Each stat missing from the document reads as 0.
  void FromJsonable(const JsonableData& jsonable) override;

 protected:
  const char* KeyValueRefusal() const override { return "stats"; }
};
