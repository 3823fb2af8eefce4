#include "GameTypes.h"

#include "core/CoreTypes.h"
#include "engine/audio/AudioTypes.h"

namespace keepfall {

void RegisterGameTypes() {
  eng::RegisterAudioTypes();
  RegisterCoreTypes();
}

}  // namespace keepfall
