// The hero's experience curve (authored asset): the total experience at which each level is
// reached, for levels 0 to LevelCap() - 1. The settings record names the curve in use
// (GameSetup::PlayerLevelProgress). The kinds are LevelProgressAdditive and LevelProgressExponential.
#pragma once

#include "engine/assets/Asset.h"
#include "engine/assets/Fields.h"

#include <cstdint>

class LevelProgress : public eng::Asset {
 public:
  enum class levelRound : int32_t { Ceiling = 0, Floor = 1 };

  int32_t LevelCap() const { return _levelCap; }
  void SetLevelCap(int32_t levelCap) { _levelCap = levelCap; }

  // Total experience at which `level` is reached; 0 for level 0 or below (and in the base).
  virtual int32_t GetExperienceByLevel(int32_t level) const;

  // Walks levels 0 .. cap - 1 for the first L with E(L) >= experience (E(L) > experience with
  // matchExp): Ceiling gives L, Floor gives L - 1 (0 at L = 0). None passes: cap - 1. Cap 0 or
  // below: 0. The UI shows GetLevelByExperience(x, Floor, true) + 1.
  int32_t GetLevelByExperience(int32_t experience, levelRound round, bool matchExp) const;

  // Levels gained going from `previousExperience` to `newExperience`: F(new) - F(previous), with F(x)
  // the first level whose threshold is above x, or cap - 1 when none is. So crossing the last
  // level's threshold gains nothing.
  int32_t GetLevelIncrease(int32_t previousExperience, int32_t newExperience) const;

  int32_t _baseExperience = 0;
  int32_t _levelCap = 0;  // number of levels
  ENG_FIELDS(_baseExperience, _levelCap)

 private:
  int32_t FirstLevelAbove(int32_t experience) const;
};
