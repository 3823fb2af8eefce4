/*
 * Registers the wheel's two component types, then the controller methods that can be called by
 * name. The controller goes under a longer name than its class.
 */
#include "ui/wheel/WheelTypes.h"

#include "engine/assets/TypeRegistry.h"
#include "ui/wheel/GameController.h"
#include "ui/wheel/PieceObject.h"

void RegisterWheelUiTypes() {
  using namespace FortuneWheel;
  auto& registry = eng::TypeRegistry::Instance();
  registry.RegisterComponent<GameController>("FortuneWheelGameController");
  registry.RegisterComponent<PieceObject>("PieceObject");
  // Each method entry repeats the controller's registered string, not its class name, so a change
  // to that string has to be made in all six places.
  registry.RegisterMethod<GameController>("FortuneWheelGameController", "TurnWheel", &GameController::TurnWheel);
  registry.RegisterMethod<GameController>("FortuneWheelGameController", "ClaimReward", &GameController::ClaimReward);
  registry.RegisterMethod<GameController>("FortuneWheelGameController", "DoubleReward", &GameController::DoubleReward);
  registry.RegisterMethod<GameController>("FortuneWheelGameController", "ClaimTurnCost", &GameController::ClaimTurnCost);
  registry.RegisterMethod<GameController>("FortuneWheelGameController", "ClosePanel", &GameController::ClosePanel);
}
