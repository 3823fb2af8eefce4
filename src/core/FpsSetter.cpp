#include "core/FpsSetter.h"

#include "engine/core/Time.h"
#include "progression/SaveManager.h"

// The player's frame cap wins over the scene's.
void FpsSetter::Start() { eng::Time::SetTargetFrameRate(SaveManager::FrameCapOr(_defaultFps)); }
