// Registers the navigation component types by name for templates and scenes.
#pragma once

namespace eng {
void RegisterNavigationTypes();
}
