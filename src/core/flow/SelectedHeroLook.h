// Gives the scene's hero the look of the hero the player selected (the catalogue hero's model).
// On the hero of a play scene it does so when the scene starts; the hero selection calls Apply
// when a hero is chosen.
#pragma once

#include "engine/assets/Fields.h"
#include "engine/core/Component.h"

class SelectedHeroLook final : public eng::Component {
 public:
  // False when there is no hero, no player data, no selection or the hero has no model.
  static bool Apply();

  void Start() override { Apply(); }

  ENG_NO_FIELDS()
};
