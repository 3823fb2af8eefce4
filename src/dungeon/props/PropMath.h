// Small vector helpers the props share that the engine's math does not offer.
#pragma once

#include "engine/core/Math.h"

#include <cmath>

namespace props {

// 0 → length → 0 → ... as t grows.
inline float PingPong(float t, float length) {
  if (length <= 0) return 0;
  const float m = eng::Math::Repeat(t, length * 2);
  return length - std::fabs(m - length);
}

// Turns the direction by angle and blends the length linearly; a straight blend when either
// vector is zero or the two are (anti)parallel.
inline eng::Vec3 SlerpVector(const eng::Vec3& a, const eng::Vec3& b, float t) {
  t = eng::Math::Clamp01(t);
  const float ma = eng::Math::Magnitude(a);
  const float mb = eng::Math::Magnitude(b);
  if (ma < eng::Math::Epsilon || mb < eng::Math::Epsilon) return a + (b - a) * t;
  const eng::Vec3 da = a / ma;
  const eng::Vec3 db = b / mb;
  const float cosine = eng::Math::Clamp(glm::dot(da, db), -1.f, 1.f);
  const float angle = std::acos(cosine);
  const float sine = std::sin(angle);
  if (sine < 1e-5f) return a + (b - a) * t;
  const eng::Vec3 direction = da * (std::sin((1 - t) * angle) / sine) + db * (std::sin(t * angle) / sine);
  return direction * (ma + (mb - ma) * t);
}

}  // namespace props
