#include "GameTypes.h"

#include "audio/AudioTypes.h"
#include "core/CoreTypes.h"
#include "engine/animation/AnimationTypes.h"
#include "engine/audio/AudioTypes.h"
#include "engine/render/RenderTypes.h"

namespace keepfall {

void RegisterGameTypes() {
  eng::RegisterAudioTypes();
  eng::RegisterRenderTypes();
  eng::RegisterAnimationTypes();
  RegisterCoreTypes();
  RegisterGameAudioTypes();
}

}  // namespace keepfall
