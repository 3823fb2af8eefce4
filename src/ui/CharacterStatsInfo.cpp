/*
 * Picks the character, the current player when _isPlayer is set and a GameManager exists,
 * otherwise the assigned one, and writes its stats into whichever texts are wired. Without a
 * character the texts keep their old content.
 */
#include "ui/CharacterStatsInfo.h"

#include "core/GameManager.h"
#include "fight/Health.h"

#include <cstdint>

namespace Bravik::UI {

// The cast drops the fraction instead of rounding: 99.9 becomes "99".
std::string CharacterStatsInfo::ValueToString(float value) { return std::to_string(static_cast<int64_t>(value)); }

void CharacterStatsInfo::Refresh() {
  FightSystem::Character* shown = _character.Get();
  if (_isPlayer)
    if (GameManager* game = GameManager::Instance()) shown = game->Player();
  if (!shown) return;
  const FightSystem::Health& health = shown->GetHealth();
  if (_health) _health->SetText(ValueToString(health.MaxHealth()));
  if (_shield) _shield->SetText(ValueToString(health.MaxShield()));
  if (_damage) _damage->SetText(ValueToString(shown->OverallStats()._damage));
}

void CharacterStatsInfo::OnEnable() { StartRoutine(RefreshNextFrame()); }

eng::Routine CharacterStatsInfo::RefreshNextFrame() {
  co_await eng::NextFrame{};
  Refresh();
}

}  // namespace Bravik::UI
