/*
 * Resolves ids to catalogue entries and entries back to ids. An id is an index into its list, so
 * reordering a list changes what a stored id means. Characters and skills clamp an id past the end
 * to the last entry, while upgrades and their steps give null.
 */
#include "core/GameDatabase.h"

#include "engine/core/Random.h"

#include <algorithm>

const GameDatabase::Upgrade::Step* GameDatabase::Upgrade::GetStep(int32_t id) const {
  if (id < 0 || id >= static_cast<int32_t>(_steps.size())) return nullptr;
  return &_steps[static_cast<size_t>(id)];
}

float GameDatabase::Upgrade::GetAccumulatedAmount(int32_t step) const {
  float sum = 0;
  // The clamp lets a step past the end give the full total: with amounts 5, 10 and 15, step 1
  // gives 15 and step 9 gives 30.
  const int32_t last = std::min(step, static_cast<int32_t>(_steps.size()) - 1);
  for (int32_t i = 0; i <= last; ++i) sum += _steps[static_cast<size_t>(i)]._amount;
  return sum;
}

const GameDatabase::SelectableCharacter* GameDatabase::GetPlayableCharacter(int32_t id) const {
  if (id < 0 || _playableCharacters.empty()) return nullptr;
  const size_t index = std::min(static_cast<size_t>(id), _playableCharacters.size() - 1);
  return &_playableCharacters[index];
}

const SkillBase* GameDatabase::GetSkill(int32_t id) const {
  // Tested before the negative check, which would otherwise turn -2 into null.
  if (id == -2) return _mandatorySkill.Get();
  if (id < 0 || _skills.empty()) return nullptr;
  return _skills[std::min(static_cast<size_t>(id), _skills.size() - 1)].Get();
}

int32_t GameDatabase::GetSkillId(const SkillBase* skill) const {
  if (!skill) return -1;
  for (size_t i = 0; i < _skills.size(); ++i)
    if (_skills[i].Get() == skill) return static_cast<int32_t>(i);
  return skill == _mandatorySkill.Get() ? -2 : -1;
}

const GameDatabase::Upgrade* GameDatabase::GetUpgrade(int32_t id) const {
  if (id < 0 || id >= static_cast<int32_t>(_upgrades.size())) return nullptr;
  return &_upgrades[static_cast<size_t>(id)];
}

int32_t GameDatabase::GetWeaponId(const WeaponItem* weapon) const {
  if (!weapon) return -1;
  for (size_t i = 0; i < _weapons.size(); ++i)
    if (_weapons[i].Get() == weapon) return static_cast<int32_t>(i);
  return -1;
}

const WeaponItem* GameDatabase::GetRandomItemByLevel(const EquipmentLevelReference& level) const {
  return GetRandomItemByLevel(level.Index());
}

const WeaponItem* GameDatabase::GetRandomItemByLevel(int32_t level) const {
  std::vector<const WeaponItem*> matches;
  for (const auto& weapon : _weapons)
    if (weapon && weapon->Level().Index() == level) matches.push_back(weapon.Get());
  if (matches.empty()) return nullptr;
  // Relies on Range excluding its upper bound, since an index equal to the count would be past the
  // end.
  return matches[static_cast<size_t>(eng::Random::Range(0, static_cast<int32_t>(matches.size())))];
}
