/*
 * Records the pick and fires the Pickup trigger on an animator found at Awake.
 */
#include "dungeon/props/PickableCoin.h"

#include "engine/animation/Animator.h"

void PickableCoin::Awake() { anim = GetComponentInChildren<eng::Animator>(true); }

void PickableCoin::Pickup() {
  pickedUp = true;
  if (eng::Animator* animator = anim.Get()) animator->SetTrigger("Pickup");
}
