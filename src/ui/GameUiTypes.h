// Registers the panel, HUD, message and popup types and their button methods by name; and the
// HUD's provider of the enemies' floating health bars.
#pragma once

#include "core/Seams.h"

void RegisterGameUiTypes();

// Hands out a bar from the play scene's HUD (UIManager::GetHealthbar), set up for the character;
// null without a HUD.
class HudHealthbars final : public HealthbarFactory {
 public:
  eng::Component* CreateHealthbar(Bravik::FightSystem::Character& character) override;
};
