// A coin lying in the world that plays its pick-up animation once picked.
#pragma once

#include "engine/assets/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <cstdint>

namespace eng {
class Animator;
}

class PickableCoin final : public eng::Component {
 public:
  bool PickedUp() const { return pickedUp; }
  void Pickup();

  void Awake() override;

  int32_t coinAmount = 1;
  float pickupDestroyDelay = 0;  // seconds
  ENG_FIELDS(coinAmount, pickupDestroyDelay)

 private:
  eng::Ref<eng::Animator> anim;
  bool pickedUp = false;
};
