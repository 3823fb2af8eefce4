/*
 * Makes the three game-over components, and those of their methods that are to be called by name,
 * known to the engine's type registry.
 */
#include "ui/gameover/GameOverTypes.h"

#include "engine/assets/TypeRegistry.h"
#include "ui/gameover/GameOverPanel.h"
#include "ui/gameover/SummaryPanel.h"
#include "ui/gameover/Time_Manager.h"

// The strings are the lookup keys and are independent of the C++ identifiers: renaming a method in
// code leaves its key as it was, while changing a string breaks whatever refers to the old one.
// The methods registered here take no arguments.
void RegisterGameOverTypes() {
  auto& registry = eng::TypeRegistry::Instance();
  registry.RegisterComponent<GameOverPanel>("GameOverPanel");
  registry.RegisterMethod<GameOverPanel>("GameOverPanel", "Revive", &GameOverPanel::Revive);
  registry.RegisterMethod<GameOverPanel>("GameOverPanel", "ReviveAds", &GameOverPanel::ReviveAds);
  registry.RegisterMethod<GameOverPanel>("GameOverPanel", "Exit", &GameOverPanel::Exit);
  registry.RegisterMethod<GameOverPanel>("GameOverPanel", "Close", &GameOverPanel::Close);
  registry.RegisterComponent<SummaryPanel>("SummaryPanel");
  registry.RegisterMethod<SummaryPanel>("SummaryPanel", "Refresh", &SummaryPanel::Refresh);
  registry.RegisterMethod<SummaryPanel>("SummaryPanel", "Finish", &SummaryPanel::Finish);
  registry.RegisterComponent<Time_Manager>("Time_Manager");
  registry.RegisterMethod<Time_Manager>("Time_Manager", "Time_Start", &Time_Manager::Time_Start);
}
