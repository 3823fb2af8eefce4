/*
 * Finds the sun among the enabled lights and reads a light's direction from its transform.
 */
#include "engine/render/Light.h"

#include "engine/core/Transform.h"

namespace eng {

Light* Light::Sun() {
  for (Light* l : AllLights())
    if (l->_type == Directional) return l;
  return nullptr;
}

Vec3 Light::Direction() const { return GetTransform().Forward(); }

}  // namespace eng
