/*
 * Builds the projection matrices with GLM's left-handed, -1 to 1 depth functions, and the view
 * matrix from a camera pose.
 */
#include "engine/render/ClipSpace.h"

#include <glm/gtc/matrix_transform.hpp>

namespace eng::ClipSpace {

Mat4 Perspective(float fovDegrees, float aspect, float nearClip, float farClip) {
  return glm::perspectiveLH_NO(fovDegrees * Math::Deg2Rad, aspect, nearClip, farClip);
}

Mat4 Orthographic(float left, float right, float bottom, float top, float nearClip, float farClip) {
  return glm::orthoLH_NO(left, right, bottom, top, nearClip, farClip);
}

Mat4 View(const Vec3& position, const Quat& rotation) {
  // The rotation applies first, then the translation; the inverse of that pose takes world points
  // into view space.
  const Mat4 world = glm::translate(Mat4(1), position) * glm::mat4_cast(rotation);
  return glm::inverse(world);
}

}  // namespace eng::ClipSpace
