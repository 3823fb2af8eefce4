/*
 * Writes two of the hero's figures into whichever texts are set, on enable and on each
 * OnUnlockSkill until disable, leaving the texts as they are while there is no hero.
 */
#include "ui/PlayerStatsUI.h"

#include "core/GameManager.h"
#include "fight/Character.h"
#include "fight/Health.h"
#include "progression/PlayerStats.h"

#include <cstdio>
#include <string>

namespace Bravik::UI {

namespace {

// One decimal place, so 12.34 becomes "12.3"; a number too long for the buffer is cut short but
// still terminated.
std::string Decimal(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", static_cast<double>(value));
  return text;
}

}  // namespace

void PlayerStatsUI::Refresh() {
  GameManager* game = GameManager::Instance();
  FightSystem::Character* hero = game ? game->Player() : nullptr;
  if (!hero) return;
  if (_attackDamage) _attackDamage->SetText(Decimal(hero->OverallStats()._damage));
  if (_shield) _shield->SetText(Decimal(hero->GetHealth().MaxShield()));
}

void PlayerStatsUI::OnEnable() {
  Refresh();
  if ((_subscribed = GameManager::PlayerData())) _subscribed->OnUnlockSkill.Subscribe(this, &PlayerStatsUI::Refresh);
}

void PlayerStatsUI::OnDisable() {
  // The remembered pointer may be stale after a replacement, so it is used only if it is still the
  // current player data.
  if (_subscribed && _subscribed == GameManager::PlayerData())
    _subscribed->OnUnlockSkill.Unsubscribe(this, &PlayerStatsUI::Refresh);
  _subscribed = nullptr;
}

}  // namespace Bravik::UI
