/*
 * Sets up the program's type registrations and the objects that lower layers call through. One
 * function runs the engine's registrations and the game's own, adds a content check for layer
 * tables, then installs one provider for each seam. The work is done on the first call only, and
 * the providers stay alive after it returns.
 */
#include "GameTypes.h"

#include "audio/AudioTypes.h"
#include "control/ControlTypes.h"
#include "core/CoreTypes.h"
#include "core/flow/FlowTypes.h"
#include "dungeon/DungeonTypes.h"
#include "dungeon/props/DungeonPropTypes.h"
#include "engine/animation/AnimationTypes.h"
#include "engine/assets/Asset.h"
#include "engine/assets/ContentCheck.h"
#include "engine/audio/AudioTypes.h"
#include "engine/input/InputTypes.h"
#include "engine/navigation/NavigationTypes.h"
#include "engine/physics/Layers.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/render/RenderTypes.h"
#include "engine/ui/UiTypes.h"
#include "fight/FightTypes.h"
#include "online/OnlineTypes.h"
#include "progression/run/RunTypes.h"
#include "progression/skills/SkillsTypes.h"
#include "tutorial/TutorialTypes.h"
#include "ui/GameUiTypes.h"
#include "ui/IconPainter.h"
#include "ui/gameover/GameOverTypes.h"
#include "ui/screens/ScreensTypes.h"
#include "ui/wheel/WheelTypes.h"

namespace keepfall {

void RegisterGameTypes() {
  // The flag is set before the work starts, so a repeated call, even one made during a
  // registration, returns without registering anything twice.
  static bool done = false;
  if (done) return;
  done = true;
  eng::RegisterPhysicsTypes();
  eng::RegisterNavigationTypes();
  // The lambda captures nothing, so it can run after this function has returned. A failed load
  // adds one error that starts with the path, as in "x/layers.json: /: the layer table", and
  // returns false.
  eng::ContentCheck::AddFormat("layers.json", [](const std::string& path) {
    if (eng::Layers::Load(path)) return true;
    eng::Assets::ReportError(path + ": /: the layer table cannot be read (see the lines above)");
    return false;
  });
  eng::RegisterAudioTypes();
  eng::RegisterRenderTypes();
  eng::RegisterAnimationTypes();
  eng::RegisterInputTypes();
  eng::RegisterUiTypes();
  RegisterCoreTypes();
  RegisterGameAudioTypes();
  RegisterFightTypes();
  RegisterControlTypes();
  LevelGeneration::RegisterDungeonTypes();
  RegisterDungeonPropTypes();
  RegisterOnlineTypes();
  RegisterGameUiTypes();
  RegisterFlowTypes();
  RegisterTutorialTypes();
  RegisterSkillsTypes();
  RegisterRunTypes();
  RegisterGameOverTypes();
  RegisterUiScreenTypes();
  RegisterWheelUiTypes();

  // Every provider of the seams the lower floors call up through (core/Seams.h lists them).
  static FightReviver reviver;
  // Each provider is a function static because the seam gets only its address, which a plain local
  // would leave dangling on return.
  CharacterReviver::SetCurrent(&reviver);
  static HudHealthbars healthbars;
  HealthbarFactory::SetCurrent(&healthbars);
  static MessagePrompt prompt;
  ConfirmPrompt::SetCurrent(&prompt);
  static OnlineRunMode runMode;
  RunMode::SetCurrent(&runMode);
  static OnlineRewardedAds rewardedAds;
  RewardedAds::SetCurrent(&rewardedAds);
  static Bravik::UI::PaintedEmblems emblems;
  EmblemPainter::SetCurrent(&emblems);
}

}  // namespace keepfall
