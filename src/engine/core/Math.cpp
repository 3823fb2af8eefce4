/*
 * Implements the scalar, vector and rotation helpers as pure functions; only SmoothDamp carries
 * something between calls, through the caller's velocity. Angles stay in degrees and become
 * radians only around the trigonometry. DeltaAngle and ToEuler wrap through Repeat. LookRotation
 * and FromToRotation test for the zero vector that Normalized returns for a very short input, and
 * fall back to the identity.
 */
#include "engine/core/Math.h"

#include <algorithm>

namespace eng {

Color32 ToColor32(const Color& c) {
  // Rounds to nearest after clamping: 0.5 gives 127.5, stored as 128.
  auto byte = [](float v) { return static_cast<uint8_t>(std::lround(Math::Clamp01(v) * 255.f)); };
  return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
}

namespace Math {

float Repeat(float t, float length) {
  if (length <= 0) return 0;
  // Taking the floor makes negative input wrap upward: -30 with length 360 gives -30 + 360 = 330.
  float r = t - std::floor(t / length) * length;
  // For a tiny negative t the sum can round up to length itself, which the range excludes.
  return r >= length ? 0.f : r;
}

float DeltaAngle(float a, float b) {
  // From 350 to 10, the raw -340 wraps to 20; from 10 to 350, 340 becomes -20 below.
  float d = Repeat(b - a, 360.f);
  if (d > 180.f) d -= 360.f;
  return d;
}

float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }

float MoveTowards(float current, float target, float maxDelta) {
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + (target > current ? maxDelta : -maxDelta);
}

Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDelta) {
  const Vec3 d = target - current;
  const float len = Magnitude(d);
  // Returning target itself prevents overshoot, and the Epsilon test prevents a division by zero.
  if (len <= maxDelta || len < Epsilon) return target;
  return current + d / len * maxDelta;
}

float SmoothStep(float from, float to, float t) {
  t = Clamp01(t);
  t = t * t * (3.f - 2.f * t);
  return from + (to - from) * t;
}

Vec3 SmoothDamp(const Vec3& current, const Vec3& target, Vec3& velocity, float smoothTime, float deltaTime) {
  // Keeps omega finite when smoothTime is zero or negative.
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2.f / smoothTime;
  const float x = omega * deltaTime;
  // Approximates e^-x with a polynomial: x = 1 gives 1 / 2.715, about 0.368.
  const float exp = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
  const Vec3 change = current - target;
  const Vec3 temp = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * temp) * exp;
  Vec3 output = target + (change + temp) * exp;
  // No overshoot past the target.
  if (glm::dot(target - current, output - target) > 0) {
    output = target;
    // Since output equals target by now, this sets the velocity to zero.
    velocity = (output - target) / std::max(deltaTime, 1e-6f);
  }
  return output;
}

Quat AngleAxis(float degrees, const Vec3& axis) {
  return glm::angleAxis(degrees * Deg2Rad, Normalized(axis));
}

Quat Euler(float x, float y, float z) {
  // The rightmost factor acts first, hence z, x, y. ToEuler inverts exactly this order, so the two
  // must change together.
  return AngleAxis(y, Up) * AngleAxis(x, Right) * AngleAxis(z, Forward);
}

Vec3 ToEuler(const Quat& q) {
  // Inverse of R = Ry * Rx * Rz, read off the rotation matrix.
  const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  // glm is column-major: m[col][row].
  const float sinX = Clamp(-m[2][1], -1.f, 1.f);
  float x = std::asin(sinX), y, z;
  // Near x = 90 or -90 degrees the cosine of x nears zero, and with it all four inputs of these
  // atan2 calls.
  if (std::fabs(sinX) < 0.99999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // Gimbal lock: fold z into y.
    y = std::atan2(-m[0][2], m[0][0]);
    // Here y and z turn about the same axis, so y carries the whole turn.
    z = 0;
  }
  auto wrap = [](float r) { return Repeat(r * Rad2Deg, 360.f); };
  return {wrap(x), wrap(y), wrap(z)};
}

Quat LookRotation(const Vec3& forward, const Vec3& up) {
  const Vec3 f = Normalized(forward);
  if (SqrMagnitude(f) < Epsilon) return Quat(1, 0, 0, 0);
  Vec3 r = glm::cross(up, f);
  if (SqrMagnitude(r) < Epsilon) {
    // Forward parallel to up: any right perpendicular to forward will do.
    r = glm::cross(std::fabs(f.z) < 0.9f ? Forward : Right, f);
  }
  r = glm::normalize(r);
  const Vec3 u = glm::cross(f, r);
  glm::mat3 m;
  m[0] = r;
  m[1] = u;
  m[2] = f;
  return glm::normalize(glm::quat_cast(m));
}

Quat FromToRotation(const Vec3& from, const Vec3& to) {
  const Vec3 a = Normalized(from), b = Normalized(to);
  if (SqrMagnitude(a) < Epsilon || SqrMagnitude(b) < Epsilon) return Quat(1, 0, 0, 0);
  return glm::rotation(a, b);
}

Quat Slerp(const Quat& a, const Quat& b, float t) { return glm::slerp(a, b, Clamp01(t)); }

float Angle(const Quat& a, const Quat& b) {
  // A quaternion and its negation are the same rotation, so the sign is dropped.
  const float d = std::fabs(glm::dot(glm::normalize(a), glm::normalize(b)));
  // Rounding can push d above 1, where acos would give NaN.
  return d >= 1.f ? 0.f : 2.f * std::acos(d) * Rad2Deg;
}

Quat RotateTowards(const Quat& from, const Quat& to, float maxDegrees) {
  const float angle = Angle(from, to);
  if (angle <= maxDegrees || angle < Epsilon) return to;
  // With 90 degrees between them and a limit of 30, t is 1/3.
  return glm::slerp(from, to, maxDegrees / angle);
}

float Angle(const Vec3& a, const Vec3& b) {
  const float denom = std::sqrt(SqrMagnitude(a) * SqrMagnitude(b));
  if (denom < 1e-15f) return 0;
  return std::acos(Clamp(glm::dot(a, b) / denom, -1.f, 1.f)) * Rad2Deg;
}

float SignedAngle(const Vec3& from, const Vec3& to, const Vec3& axis) {
  const float unsignedAngle = Angle(from, to);
  // Forward to Right about Up has a cross product along +y, giving +90; parallel directions count
  // as positive.
  const float sign = glm::dot(axis, glm::cross(from, to)) < 0 ? -1.f : 1.f;
  return unsignedAngle * sign;
}

Vec3 Normalized(const Vec3& v) {
  const float len = Magnitude(v);
  return len > 1e-5f ? v / len : Vec3(0);
}

Vec3 ClampMagnitude(const Vec3& v, float maxLength) {
  const float sq = SqrMagnitude(v);
  if (sq <= maxLength * maxLength) return v;
  return v / std::sqrt(sq) * maxLength;
}

Vec3 ProjectOnPlane(const Vec3& v, const Vec3& normal) {
  const float sq = SqrMagnitude(normal);
  if (sq < Epsilon) return v;
  // Dividing by the squared length lets normal have other lengths than 1.
  return v - normal * (glm::dot(v, normal) / sq);
}

bool IsFinite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace Math
}  // namespace eng
