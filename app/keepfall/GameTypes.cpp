#include "GameTypes.h"

#include "core/CoreTypes.h"

namespace keepfall {

void RegisterGameTypes() { RegisterCoreTypes(); }

}  // namespace keepfall
