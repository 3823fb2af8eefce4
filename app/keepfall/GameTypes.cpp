#include "GameTypes.h"

#include "core/CoreTypes.h"
#include "engine/audio/AudioTypes.h"
#include "engine/render/RenderTypes.h"

namespace keepfall {

void RegisterGameTypes() {
  eng::RegisterAudioTypes();
  eng::RegisterRenderTypes();
  RegisterCoreTypes();
}

}  // namespace keepfall
