/*
 * Passes the component's configured frame rate to the engine at start.
 */
#include "core/FpsSetter.h"

#include "engine/core/Time.h"

void FpsSetter::Start() { eng::Time::SetTargetFrameRate(_defaultFps); }
