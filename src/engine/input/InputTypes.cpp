/*
 * Makes TouchInputRig known to the type registry under its own class name.
 */
#include "engine/input/InputTypes.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/input/TouchInputRig.h"

namespace eng {

void RegisterInputTypes() { TypeRegistry::Instance().RegisterComponent<TouchInputRig>("TouchInputRig"); }

}  // namespace eng
