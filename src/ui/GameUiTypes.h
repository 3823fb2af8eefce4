// Registers the panel, HUD, message and popup types and their button methods by name; and the
// HUD's provider of the enemies' floating health bars and the message popup's confirmations.
#pragma once

#include "core/Seams.h"

void RegisterGameUiTypes();

// Hands out a bar from the play scene's HUD (UIManager::GetHealthbar), set up for the character;
// null without a HUD.
class HudHealthbars final : public HealthbarFactory {
 public:
  eng::Component* CreateHealthbar(Bravik::FightSystem::Character& character) override;
};

// Asks through the scene's message popup; cannot ask in a scene without one.
class MessagePrompt final : public ConfirmPrompt {
 public:
  bool Ask(const std::string& message, std::function<void()> confirm, std::function<void()> cancel) override;
};
