// The one place where the game's left-handed world (y up, forward +z) meets OpenGL's clip space.
// Views are built in game space (the camera looks along its +z); these projections take a
// left-handed view space to GL clip space (depth -1..1). Front faces wind clockwise on screen.
#pragma once

#include "engine/core/Math.h"

namespace eng::ClipSpace {

// Vertical field of view in degrees.
Mat4 Perspective(float fovDegrees, float aspect, float nearClip, float farClip);
Mat4 Orthographic(float left, float right, float bottom, float top, float nearClip, float farClip);
// World to view for an object at `position` with `rotation` (scale ignored).
Mat4 View(const Vec3& position, const Quat& rotation);

}  // namespace eng::ClipSpace
