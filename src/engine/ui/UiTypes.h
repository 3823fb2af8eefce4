// Registers the UI widget component types by name for templates and scenes.
#pragma once

namespace eng {
void RegisterUiTypes();
}  // namespace eng
