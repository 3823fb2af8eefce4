// Vector, rotation and angle helpers with the game's conventions, on glm.
// World y is up, forward is +z, right is +x. A positive turn about y takes +x to -z and
// +z to +x (seen from above: clockwise). Angles in the game API are degrees. Euler angles
// (x, y, z) apply about z first, then x, then y. The renderer alone converts to OpenGL's
// clip space; nothing else needs to know about handedness.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include <cmath>
#include <cstdint>

namespace eng {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  bool operator==(const Color&) const = default;
};

struct Color32 {
  uint8_t r = 255, g = 255, b = 255, a = 255;
  bool operator==(const Color32&) const = default;
};

Color32 ToColor32(const Color& c);

namespace Math {

inline constexpr float Deg2Rad = 0.017453292519943295f;
inline constexpr float Rad2Deg = 57.29577951308232f;
inline constexpr float Epsilon = 1e-6f;

inline const Vec3 Up{0, 1, 0};
inline const Vec3 Forward{0, 0, 1};
inline const Vec3 Right{1, 0, 0};

inline float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline float Clamp01(float v) { return Clamp(v, 0.f, 1.f); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
inline float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
inline float InverseLerp(float a, float b, float v) { return a == b ? 0.f : Clamp01((v - a) / (b - a)); }
// Wraps t into [0, length).
float Repeat(float t, float length);
// The signed shortest difference from a to b in degrees, in (-180, 180].
float DeltaAngle(float a, float b);
// Interpolates angles by the shorter way; t clamped to [0, 1].
float LerpAngle(float a, float b, float t);
float MoveTowards(float current, float target, float maxDelta);
Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDelta);
float SmoothStep(float from, float to, float t);
// Critically damped approach of `target` over about `smoothTime` seconds (Game Programming
// Gems 4, 1.10); `velocity` carries over between calls.
Vec3 SmoothDamp(const Vec3& current, const Vec3& target, Vec3& velocity, float smoothTime, float deltaTime);

// Rotation from Euler angles in degrees, applied z, then x, then y.
Quat Euler(float x, float y, float z);
inline Quat Euler(const Vec3& e) { return Euler(e.x, e.y, e.z); }
// Euler angles in degrees, each in [0, 360), such that Euler(ToEuler(q)) == q.
Vec3 ToEuler(const Quat& q);
Quat AngleAxis(float degrees, const Vec3& axis);
// The rotation whose forward is `forward` and whose up is as close to `up` as possible.
// A zero forward gives the identity.
Quat LookRotation(const Vec3& forward, const Vec3& up = Up);
// The rotation that turns direction `from` onto direction `to`.
Quat FromToRotation(const Vec3& from, const Vec3& to);
Quat Slerp(const Quat& a, const Quat& b, float t);
Quat RotateTowards(const Quat& from, const Quat& to, float maxDegrees);
// Angle in degrees between two rotations, in [0, 180].
float Angle(const Quat& a, const Quat& b);
// Angle in degrees between two directions, in [0, 180].
float Angle(const Vec3& a, const Vec3& b);
// Signed angle from `from` to `to` about `axis` in degrees, in [-180, 180].
float SignedAngle(const Vec3& from, const Vec3& to, const Vec3& axis);

inline float SqrMagnitude(const Vec3& v) { return glm::dot(v, v); }
inline float Magnitude(const Vec3& v) { return std::sqrt(glm::dot(v, v)); }
inline float Distance(const Vec3& a, const Vec3& b) { return Magnitude(a - b); }
// A zero vector stays zero instead of becoming NaN.
Vec3 Normalized(const Vec3& v);
Vec3 ClampMagnitude(const Vec3& v, float maxLength);
Vec3 ProjectOnPlane(const Vec3& v, const Vec3& normal);
inline Vec3 Flat(const Vec3& v) { return {v.x, 0, v.z}; }
bool IsFinite(const Vec3& v);

}  // namespace Math
}  // namespace eng
