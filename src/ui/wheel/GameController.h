// The fortune wheel panel. A spin turns the wheel five to seven full turns with an eased motion
// onto a drawn piece (uniformly, or by the pieces' chances), shows its reward in a popup, and the
// claim pays it once: satoshi through the backend session, gold to the player's gold.
#pragma once

#include "engine/assets/Fields.h"
#include "engine/assets/References.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/wheel/PieceFeatures.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace FortuneWheel {

class GameController final : public eng::Component {
 public:
  static GameController* ins() { return instance; }

  static constexpr float kSpinSeconds = 5;
  // Entry i: the wheel angle at which piece i sits under the pointer.
  static constexpr std::array<float, 8> sectorsAngles{-90, -135, -180, -225, -270, -315, -360, -45};

  std::vector<PieceFeatures> PiecesOfWheel;  // eight, in wheel order
  eng::ObjectRef<eng::SceneObject> wheelParent;
  eng::TemplateRef piecePrefab;  // a PieceObject
  std::vector<eng::Sprite> CustomBackgrounds;
  bool useCustomBackgrounds = false;
  std::vector<CategoryIcons> categoryIcons;
  int32_t turnCost = 0;
  bool controlResultReward = false;
  eng::ObjectRef<eng::SceneObject> popupPanel;
  eng::ObjectRef<eng::Button> turnButton;
  eng::ObjectRef<eng::Image> rewardImageHeader;
  eng::ObjectRef<eng::Image> rewardImagePopup;
  eng::ObjectRef<eng::Text> rewardTextHeader;
  eng::ObjectRef<eng::Text> rewardTextPopup;
  eng::ObjectRef<eng::Text> turnCostText;
  eng::ObjectRef<eng::ParticleSystem> confetiEffect;
  eng::ObjectRef<eng::SceneObject> WheelPanel;
  ENG_FIELDS(PiecesOfWheel, wheelParent, piecePrefab, CustomBackgrounds, useCustomBackgrounds, categoryIcons, turnCost,
             controlResultReward, popupPanel, turnButton, rewardImageHeader, rewardImagePopup, rewardTextHeader,
             rewardTextPopup, turnCostText, confetiEffect, WheelPanel)

  // A piece was paid (its index and what it paid).
  eng::Event<int32_t, RewardEnum, int32_t> OnRewardPaid;

  void CreateWheel();
  void TurnWheel();
  int32_t GetRewardIndex();
  void GiveAwardByAngle();
  void RewardPopup(int32_t rewardIndex);
  void ClaimReward();
  void DoubleReward();
  void ClaimTurnCost();
  void ClosePanel();

  const PieceFeatures* Piece(int32_t index) const;
  bool Spinning() const { return isStarted; }
  // The wheel's turn, degrees about its axis.
  float WheelAngle() const { return _wheelAngle; }
  float StartAngle() const { return startAngle; }
  float FinalAngle() const { return finalAngle; }
  int32_t DrawnIndex() const { return _drawnIndex; }
  int32_t RewardIndex() const { return rewardIndex; }
  bool RewardPending() const { return _pending; }

  void Awake() override;
  void FixedUpdate() override;
  void OnDestroy() override;

 private:
  eng::Routine PopupRoutine(int32_t index);
  void SetWheelAngle(float degrees);
  void ShowTopPrize();
  // The amount with its unit ("200 gold"), so a prize reads on its own.
  static std::string AmountText(const PieceFeatures& piece);
  void SetButtonClickable(bool clickable);

  static inline GameController* instance = nullptr;
  float startAngle = 0;
  float finalAngle = 0;
  float _wheelAngle = 0;
  float currentLerpRotationTime = 0;
  int32_t rewardIndex = -1;
  int32_t _drawnIndex = -1;
  int32_t randomChange = 0;
  int32_t rewardMultiplier = 1;
  int32_t selectedRewardIndex = 0;
  bool isStarted = false;
  bool _pending = false;  // a shown reward not yet claimed: it pays once
};

}  // namespace FortuneWheel
