// One piece made on the wheel: its background, reward icon and amount, shown from the wheel's
// configuration.
#pragma once

#include "engine/assets/Fields.h"
#include "engine/assets/References.h"
#include "engine/core/Component.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/wheel/RewardEnum.h"

#include <cstdint>

namespace FortuneWheel {

class PieceObject final : public eng::Component {
 public:
  eng::ObjectRef<eng::Image> backgroundImage;
  eng::ObjectRef<eng::Image> rewardIcon;
  eng::ObjectRef<eng::Text> rewardAmount;
  ENG_FIELDS(backgroundImage, rewardIcon, rewardAmount)

  void SetValues(int32_t pieceNo);
  RewardEnum Category() const { return rewardCategory; }
  int32_t Index() const { return index; }

 private:
  RewardEnum rewardCategory = RewardEnum::None;
  int32_t index = -1;
};

}  // namespace FortuneWheel
