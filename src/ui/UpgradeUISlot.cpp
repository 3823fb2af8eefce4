/*
 * Shows one catalogue upgrade against the player's bought level and passes purchase clicks to the
 * owning UpgradesUI. Setup has to run first, since it stores the id and the owner that Refresh and
 * Purchase read. Levels start at -1 for nothing bought, so a level is also the index of the last
 * step bought.
 */
#include "ui/UpgradeUISlot.h"

#include "core/GameManager.h"
#include "progression/PlayerStats.h"
#include "ui/UpgradesUI.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace Bravik::UI {

namespace {

std::string Amount(float value) {
  // Whole amounts read as such; others keep one decimal.
  if (std::floor(value) == value) return std::to_string(static_cast<int64_t>(value));
  // A finite float with a fraction is below 2^23 in size, so 32 characters are enough.
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", static_cast<double>(value));
  return text;
}

}  // namespace

void UpgradeUISlot::Init() {
  if (_init) return;
  _init = true;
  if (_purchaseButton) _purchaseButton->OnClick.Subscribe(this, &UpgradeUISlot::Purchase);
}

void UpgradeUISlot::Setup(int32_t id, UpgradesUI& ui) {
  Init();
  _id = id;
  _upgradeUI = &ui;
  const GameManager* game = GameManager::Instance();
  const GameDatabase* database = game ? game->Database() : nullptr;
  const GameDatabase::Upgrade* upgrade = database ? database->GetUpgrade(id) : nullptr;
  if (!upgrade) return;
  if (_progress) {
    // Five steps give a range of -1 to 4: empty with nothing bought, full at the last step.
    _progress->_minValue = -1;
    _progress->_maxValue = static_cast<float>(upgrade->Steps().size()) - 1;
    _progress->SetValueWithoutNotify(0);
  }
  if (_name) _name->SetText(upgrade->Name());
  if (_description) _description->SetText(upgrade->Description());
  Refresh();
}

void UpgradeUISlot::Refresh() {
  const GameManager* game = GameManager::Instance();
  const GameDatabase* database = game ? game->Database() : nullptr;
  const GameDatabase::Upgrade* upgrade = database ? database->GetUpgrade(_id) : nullptr;
  const PlayerStats* player = GameManager::PlayerData();
  if (!upgrade || !player) return;
  const auto& levels = player->UpgradeLevels();
  // A level list too short for this id means nothing is bought yet: the level is -1 and the next
  // step is step 0.
  const int32_t level = _id < static_cast<int32_t>(levels.size()) ? levels[static_cast<size_t>(_id)] : -1;
  const GameDatabase::Upgrade::Step* next = upgrade->GetStep(level + 1);
  // Notified, so the bar's caption follows.
  if (_progress) _progress->SetValue(static_cast<float>(level));
  if (_price && next) _price->SetText(std::to_string(next->Cost()));
  if (_currentUpgrade) _currentUpgrade->SetText("+" + Amount(upgrade->GetAccumulatedAmount(level)));
  if (_nextUpgrade) _nextUpgrade->SetText(next ? "+" + Amount(next->Amount()) : std::string());
  if (_purchaseButton) _purchaseButton->Owner().SetActive(next != nullptr);
}

void UpgradeUISlot::Purchase() {
  UpgradesUI* ui = _upgradeUI.Get();
  // A refused purchase leaves the row as it is; UpgradesUI has already given the notice.
  if (!ui || !ui->PurchaseUpgrade(_id)) return;
  Refresh();
}

}  // namespace Bravik::UI
