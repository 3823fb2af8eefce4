#include "core/GameDatabase.h"

#include <algorithm>

const GameDatabase::Upgrade::Step* GameDatabase::Upgrade::GetStep(int32_t id) const {
  if (id < 0 || id >= static_cast<int32_t>(_steps.size())) return nullptr;
  return &_steps[static_cast<size_t>(id)];
}

float GameDatabase::Upgrade::GetAccumulatedAmount(int32_t step) const {
  float sum = 0;
  const int32_t last = std::min(step, static_cast<int32_t>(_steps.size()) - 1);
  for (int32_t i = 0; i <= last; ++i) sum += _steps[static_cast<size_t>(i)]._amount;
  return sum;
}

const GameDatabase::SelectableCharacter* GameDatabase::GetPlayableCharacter(int32_t id) const {
  if (id < 0 || _playableCharacters.empty()) return nullptr;
  const size_t index = std::min(static_cast<size_t>(id), _playableCharacters.size() - 1);
  return &_playableCharacters[index];
}

const GameDatabase::Upgrade* GameDatabase::GetUpgrade(int32_t id) const {
  if (id < 0 || id >= static_cast<int32_t>(_upgrades.size())) return nullptr;
  return &_upgrades[static_cast<size_t>(id)];
}
