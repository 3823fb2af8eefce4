// Registers the input layer's component types (TouchInputRig) by name for templates and scenes.
#pragma once

namespace eng {
void RegisterInputTypes();
}
