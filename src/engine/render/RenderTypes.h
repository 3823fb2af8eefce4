// Registers the render components and the Material asset by name for templates and scenes.
#pragma once

namespace eng {

void RegisterRenderTypes();

}  // namespace eng
