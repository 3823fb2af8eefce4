/*
 * Runs the wheel from spin to payout. TurnWheel draws a piece and a target angle, FixedUpdate
 * eases the wheel onto it, and GiveAwardByAngle works out the piece again from the resting angle.
 * After a short wait PopupRoutine shows the reward and sets _pending, and ClaimReward pays it and
 * clears the flag. isStarted and _pending block a new spin in TurnWheel, apart from the turn
 * button's own enabled state.
 */
#include "ui/wheel/GameController.h"

#include "core/GameManager.h"
#include "engine/assets/Template.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "online/PlayfabGameController.h"
#include "progression/PlayerStats.h"
#include "ui/IconPainter.h"
#include "ui/wheel/PieceObject.h"

#include <cmath>
#include <string>

namespace FortuneWheel {

namespace {

constexpr const char* kNoReward = "There is no reward for this angle, please check angles";

}  // namespace

void GameController::Awake() {
  // The first controller woken keeps the shared pointer; a later one does not replace it.
  if (!instance) instance = this;
  if (turnCostText) turnCostText->SetText(std::to_string(turnCost));
  for (CategoryIcons& icons : categoryIcons) Bravik::UI::IconPainter::Resolve(icons.rewardIcon);
  for (PieceFeatures& piece : PiecesOfWheel) {
    Bravik::UI::IconPainter::Resolve(piece.rewardIcon);
    Bravik::UI::IconPainter::Resolve(piece.backgroundSprite);
  }
  CreateWheel();
  ShowTopPrize();
}

void GameController::OnDestroy() {
  if (instance == this) instance = nullptr;
}

// An index out of range gives null, which also covers rewardIndex at its starting -1.
const PieceFeatures* GameController::Piece(int32_t index) const {
  if (index < 0 || index >= static_cast<int32_t>(PiecesOfWheel.size())) return nullptr;
  return &PiecesOfWheel[static_cast<size_t>(index)];
}

void GameController::CreateWheel() {
  const eng::Template* piece = piecePrefab.Get();
  eng::SceneObject* parent = wheelParent.Get();
  if (!piece || !parent) return;
  for (int32_t i = 0; i < 8; ++i) {
    eng::SceneObject& copy = eng::Instantiate(*piece, &parent->GetTransform());
    copy.SetName("Piece " + std::to_string(i + 1));
    copy.GetTransform().SetLocalPosition({0, 0, 0});
    // Piece i plus its sectorsAngles entry comes to -90 degrees, give or take a full turn: piece 1
    // is 45 - 135, piece 7 is 315 - 45. A different step here needs new sector angles and new
    // cases in GiveAwardByAngle.
    copy.GetTransform().SetLocalEulerAngles({0, 0, 45.f * static_cast<float>(i)});
    if (auto* p = copy.GetComponent<PieceObject>()) p->SetValues(i);
  }
}

void GameController::ShowTopPrize() {
  // Piece 6 is the wheel's top prize; shown from the start, the header says what a spin can win.
  const PieceFeatures* header = Piece(6);
  if (!header) return;
  if (rewardImageHeader) rewardImageHeader->SetSprite(header->rewardIcon);
  if (rewardTextHeader) rewardTextHeader->SetText(AmountText(*header));
}

std::string GameController::AmountText(const PieceFeatures& piece) {
  const std::string amount = std::to_string(piece.rewardAmount);
  switch (piece.rewardCategory) {
    case RewardEnum::Gold: return amount + " gold";
    case RewardEnum::Money: return amount + " satoshi";
    default: return amount;
  }
}

void GameController::SetButtonClickable(bool clickable) {
  if (turnButton) turnButton->SetInteractable(clickable);
}

void GameController::SetWheelAngle(float degrees) {
  _wheelAngle = degrees;
  if (wheelParent) wheelParent->GetTransform().SetLocalEulerAngles({0, 0, degrees});
}

void GameController::TurnWheel() {
  // One spin at a time, and not while a won reward waits for its claim.
  if (isStarted || _pending) return;
  SetButtonClickable(false);
  // Picks this spin's easing: 0 takes the quadratic slow-down in FixedUpdate, 1 and 2 the curve
  // that is slow at both ends.
  randomChange = eng::Random::Range(0, 3);
  currentLerpRotationTime = 0;
  const int32_t turns = eng::Random::Range(5, 8);
  _drawnIndex = controlResultReward ? GetRewardIndex() : eng::Random::Range(0, 8);
  // Whole turns do not change where the wheel rests. Piece 2 with 6 turns gives -180 - 2160 =
  // -2340, whose remainder by 360 is -180 again, and GiveAwardByAngle maps that back to piece 2.
  finalAngle = sectorsAngles[static_cast<size_t>(_drawnIndex)] - static_cast<float>(turns) * 360.f;
  isStarted = true;
}

int32_t GameController::GetRewardIndex() {
  const int32_t r = eng::Random::Range(0, 100);
  // Chances act as thresholds in wheel order, not as weights: the first piece whose chance reaches
  // r wins. With chances 10, 40 and 100, r = 25 picks piece 1, and pieces after the 100 are never
  // drawn.
  for (size_t i = 0; i < PiecesOfWheel.size() && i < sectorsAngles.size(); ++i)
    if (PiecesOfWheel[i].rewardChance >= r) {
      selectedRewardIndex = static_cast<int32_t>(i);
      return selectedRewardIndex;
    }
  // Nothing qualifies: the previous draw stands.
  return selectedRewardIndex;
}

void GameController::FixedUpdate() {
  if (!isStarted) return;
  const float t = currentLerpRotationTime / kSpinSeconds;
  // Both curves run from 0 to 1. At t = 0.5 the first gives 0.5 and the second 0.75, so the second
  // starts fast and only slows down.
  const float ease = randomChange != 0 ? t * t * t * (t * (6 * t - 15) + 10) : 1 - (1 - t) * (1 - t);
  SetWheelAngle(eng::Math::LerpUnclamped(startAngle, finalAngle, ease));
  currentLerpRotationTime += eng::Time::FixedDeltaTime();
  if (currentLerpRotationTime > kSpinSeconds || _wheelAngle == finalAngle) {
    currentLerpRotationTime = kSpinSeconds;
    isStarted = false;
    // The last eased step falls just short of the target: the wheel rests on the drawn piece.
    SetWheelAngle(finalAngle);
    // The remainder lies above -360 and at most 0, and the next spin starts from it. Sector angles
    // are multiples of 45, which floats hold exactly, so the integer cases in GiveAwardByAngle can
    // match.
    startAngle = std::fmod(finalAngle, 360.f);
    GiveAwardByAngle();
  }
}

void GameController::GiveAwardByAngle() {
  int32_t index = -1;
  switch (static_cast<int32_t>(startAngle)) {
    // Piece 6 has the sector angle -360, whose remainder is 0, so it arrives here as 0.
    case 0:
    case -360: index = 6; break;
    case -315: index = 5; break;
    case -270: index = 4; break;
    case -225: index = 3; break;
    case -180: index = 2; break;
    case -135: index = 1; break;
    case -90: index = 0; break;
    case -45: index = 7; break;
    default:
      eng::Log::Warning(kNoReward);
      SetButtonClickable(true);
      return;
  }
  rewardIndex = index;
  StartRoutine(PopupRoutine(index));
}

void GameController::RewardPopup(int32_t index) { StartRoutine(PopupRoutine(index)); }

eng::Routine GameController::PopupRoutine(int32_t index) {
  co_await eng::WaitForSeconds{0.1f};
  const PieceFeatures* piece = Piece(index);
  if (!piece) {
    SetButtonClickable(true);
    co_return;
  }
  if (rewardImagePopup) rewardImagePopup->SetSprite(piece->rewardIcon);
  if (rewardTextPopup) rewardTextPopup->SetText(AmountText(*piece));
  // A piece that pays nothing ends the round here: no popup, no pending claim, and the button is
  // freed at once.
  if (piece->rewardAmount <= 0) {
    rewardMultiplier = 1;
    SetButtonClickable(true);
    co_return;
  }
  rewardIndex = index;
  _pending = true;
  if (popupPanel) popupPanel->SetActive(true);
}

void GameController::ClaimReward() {
  const PieceFeatures* piece = Piece(rewardIndex);
  // A second press of the claim button (or a claim with nothing won) pays nothing.
  if (!_pending || !piece) return;
  // Cleared before the payout, so a claim made again from an OnRewardPaid listener finds nothing
  // to pay.
  _pending = false;
  if (eng::ParticleSystem* confetti = confetiEffect.Get()) {
    if (!piece->confetiIcon.empty()) confetti->_texture = piece->confetiIcon;
    confetti->Play();
  }
  if (popupPanel) popupPanel->SetActive(false);
  const int32_t amount = piece->rewardAmount * rewardMultiplier;
  switch (piece->rewardCategory) {
    case RewardEnum::Money:
      if (PlayfabGameController* session = PlayfabGameController::Instance())
        session->AddPoint(amount);
      else
        eng::Log::Warning("Fortune wheel: no backend session to credit ", amount, " satoshi");
      break;
    case RewardEnum::Gold:
      // The player's gold, which the menus show and the shops spend; a stored "coins" key would
      // be read by nothing.
      if (PlayerStats* player = GameManager::PlayerData())
        player->AddGold(amount);
      else
        eng::Log::Warning("Fortune wheel: no player data to credit ", amount, " gold");
      break;
    case RewardEnum::None: eng::Log::Warning(kNoReward); break;
    default: break;
  }
  OnRewardPaid.Invoke(rewardIndex, piece->rewardCategory, amount);
  rewardMultiplier = 1;
  SetButtonClickable(true);
}

void GameController::DoubleReward() {
  rewardMultiplier = 1;
  eng::Log::Info("Rewards multiplier setted as ", rewardMultiplier);
  ClaimReward();
}

void GameController::ClaimTurnCost() { eng::Log::Info("Fortune wheel: the turn cost would be paid by a rewarded video"); }

void GameController::ClosePanel() {
  // _pending and isStarted are left as they are, so a reward still unclaimed keeps TurnWheel from
  // starting a spin after the panel is reopened.
  rewardMultiplier = 1;
  SetButtonClickable(true);
  // Hidden, not destroyed: the menu's wheel button opens this same panel again.
  if (eng::SceneObject* panel = WheelPanel.Get()) panel->SetActive(false);
}

}  // namespace FortuneWheel
