#include "GameTypes.h"

#include "audio/AudioTypes.h"
#include "core/CoreTypes.h"
#include "dungeon/DungeonTypes.h"
#include "engine/animation/AnimationTypes.h"
#include "fight/FightTypes.h"
#include "engine/audio/AudioTypes.h"
#include "engine/input/InputTypes.h"
#include "engine/render/RenderTypes.h"
#include "engine/ui/UiTypes.h"
#include "online/OnlineTypes.h"

namespace keepfall {

void RegisterGameTypes() {
  eng::RegisterAudioTypes();
  eng::RegisterRenderTypes();
  eng::RegisterAnimationTypes();
  eng::RegisterInputTypes();
  eng::RegisterUiTypes();
  RegisterCoreTypes();
  RegisterGameAudioTypes();
  RegisterFightTypes();
  LevelGeneration::RegisterDungeonTypes();
  RegisterOnlineTypes();
}

}  // namespace keepfall
