/*
 * Enters the control components and two AI data assets in the engine's shared type registry, all
 * in one function. Each registered name is a string written out by hand, so renaming a C++ class
 * does not change the name it is registered under.
 */
#include "control/ControlTypes.h"

#include "control/AiController.h"
#include "control/AiControllerData.h"
#include "control/AiKinds.h"
#include "control/AttackButton.h"
#include "control/AttackSkillButton.h"
#include "control/CameraParent.h"
#include "control/ControlSettings.h"
#include "control/PlayerController.h"
#include "control/ScreenShake.h"
#include "control/TopDownCamera.h"
#include "engine/assets/TypeRegistry.h"

void RegisterControlTypes() {
  auto& registry = eng::TypeRegistry::Instance();
  registry.RegisterComponent<TopDownCamera>("TopDownCamera");
  registry.RegisterComponent<CameraParent>("CameraParent");
  registry.RegisterComponent<ScreenShake>("ScreenShake");
  registry.RegisterComponent<PlayerController>("PlayerController");
  registry.RegisterAsset<AiControllerData>("AiControllerData");
  registry.RegisterAsset<AiKinds>("AiKinds");
  registry.RegisterComponent<AiController>("AiController");
  registry.RegisterComponent<AttackButton>("AttackButton");
  registry.RegisterComponent<AttackSkillButton>("AttackSkillButton");
  registry.RegisterComponent<ControlSettings>("ControlSettings");
  // A method entry repeats the component's registered name and adds a method name and a member
  // pointer, so a renamed component has to be changed in these lines too.
  registry.RegisterMethod<TopDownCamera>("TopDownCamera", "ShakeScreen", &TopDownCamera::ShakeScreen);
  registry.RegisterMethod<TopDownCamera>("TopDownCamera", "Clip", &TopDownCamera::Clip);
}
