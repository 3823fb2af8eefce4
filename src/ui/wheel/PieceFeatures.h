// One configured wheel piece and the icons shown per reward category.
#pragma once

#include "engine/assets/Fields.h"
#include "engine/core/Math.h"
#include "engine/ui/Sprite.h"
#include "ui/wheel/RewardEnum.h"

#include <cstdint>
#include <string>

namespace FortuneWheel {

struct PieceFeatures {
  RewardEnum rewardCategory = RewardEnum::None;
  eng::Color backgroundColor{1, 1, 1, 1};
  eng::Sprite backgroundSprite;
  eng::Sprite rewardIcon;
  int32_t rewardAmount = 0;
  int32_t rewardChance = 0;  // 0..100
  std::string confetiIcon;   // texture of the confetti burst
  ENG_FIELDS(rewardCategory, backgroundColor, backgroundSprite, rewardIcon, rewardAmount, rewardChance, confetiIcon)
};

struct CategoryIcons {
  RewardEnum category = RewardEnum::None;
  eng::Sprite rewardIcon;
  ENG_FIELDS(category, rewardIcon)
};

}  // namespace FortuneWheel
