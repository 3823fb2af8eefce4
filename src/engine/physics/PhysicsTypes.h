// Registers the physics component types by name for templates and scenes.
#pragma once

namespace eng {
void RegisterPhysicsTypes();
}
