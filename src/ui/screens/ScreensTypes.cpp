/*
 * Fills the engine's type registry with the screen components, then with two of their methods.
 * Each name is a plain string that the compiler does not tie to its class, so renaming a class
 * leaves its registered name as it was.
 */
#include "ui/screens/ScreensTypes.h"

#include "engine/assets/TypeRegistry.h"
#include "ui/screens/EquipmentInfoUI.h"
#include "ui/screens/HordeLevelSlot.h"
#include "ui/screens/HordeLevelsUI.h"
#include "ui/screens/PickablePopupUI.h"
#include "ui/screens/PickableUI.h"

void RegisterUiScreenTypes() {
  using namespace Bravik::UI;
  auto& registry = eng::TypeRegistry::Instance();
  registry.RegisterComponent<EquipmentInfoUI>("EquipmentInfoUI");
  registry.RegisterComponent<PickableUI>("PickableUI");
  registry.RegisterComponent<PickablePopupUI>("PickablePopupUI");
  registry.RegisterComponent<HordeLevelsUI>("HordeLevelsUI");
  registry.RegisterComponent<HordeLevelSlot>("HordeLevelSlot");
  // The method entries repeat the component's registered name, so the two strings have to change
  // together.
  registry.RegisterMethod<HordeLevelsUI>("HordeLevelsUI", "SelectHorde", &HordeLevelsUI::SelectHorde);
  registry.RegisterMethod<EquipmentInfoUI>("EquipmentInfoUI", "Close", &EquipmentInfoUI::Close);
}
