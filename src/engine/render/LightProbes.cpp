/*
 * Sums lights into nine colour coefficients per probe and reads them back as light on a surface.
 * The add methods project a light onto the basis, and Evaluate applies the cosine weights, so
 * stored coefficients stay plain sums that can be added, scaled and blended. LightProbes keeps a
 * flat row-by-row grid that LayOut sizes, Position places and Sample blends. Each layout or
 * clearing raises the revision that callers compare to drop kept samples.
 */
#include "engine/render/LightProbes.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

// The real spherical-harmonic basis of bands 0..2 at a unit direction.
std::array<float, 9> Basis(const Vec3& d) {
  return {0.282095f,
          0.488603f * d.y,
          0.488603f * d.z,
          0.488603f * d.x,
          1.092548f * d.x * d.y,
          1.092548f * d.y * d.z,
          0.315392f * (3 * d.z * d.z - 1),
          1.092548f * d.x * d.z,
          0.546274f * (d.x * d.x - d.y * d.y)};
}

// The cosine lobe's weight per band: turns stored radiance into irradiance on a surface.
constexpr float kBandWeight[9] = {3.141593f, 2.094395f, 2.094395f, 2.094395f, 0.785398f,
                                  0.785398f, 0.785398f, 0.785398f, 0.785398f};

}  // namespace

void SphericalHarmonicsL2::AddAmbientLight(const Vec3& color) {
  // Uniform radiance color/π integrates to irradiance `color` on any surface.
  coefficients[0] += color * (2.f * std::sqrt(3.141593f) / 3.141593f);
}

void SphericalHarmonicsL2::AddDirectionalLight(const Vec3& direction, const Vec3& color) {
  const float length = glm::length(direction);
  // A zero direction has no unit vector; dividing by it would spread NaN through the sums.
  if (length <= 0) return;
  const std::array<float, 9> y = Basis(direction / length);
  for (int i = 0; i < 9; ++i) coefficients[i] += color * y[i];
}

Vec3 SphericalHarmonicsL2::Evaluate(const Vec3& normal) const {
  const std::array<float, 9> y = Basis(normal);
  Vec3 light(0);
  for (int i = 0; i < 9; ++i) light += coefficients[i] * (kBandWeight[i] * y[i]);
  // Three bands ring below zero: a single light of colour 1 gives about -0.04 where the cosine is
  // near -0.53.
  return glm::max(light, Vec3(0));
}

SphericalHarmonicsL2& SphericalHarmonicsL2::operator+=(const SphericalHarmonicsL2& other) {
  for (int i = 0; i < 9; ++i) coefficients[i] += other.coefficients[i];
  return *this;
}

SphericalHarmonicsL2 SphericalHarmonicsL2::operator*(float weight) const {
  SphericalHarmonicsL2 r;
  for (int i = 0; i < 9; ++i) r.coefficients[i] = coefficients[i] * weight;
  return r;
}

LightProbes& LightProbes::Instance() {
  static LightProbes probes;
  return probes;
}

void LightProbes::LayOut(const Vec3& origin, float spacing, int countX, int countZ) {
  // Comes before the checks, so refused arguments still leave an empty grid and a new revision.
  Clear();
  if (countX < 1 || countZ < 1 || !(spacing > 0)) return;
  _origin = origin;
  _spacing = spacing;
  _countX = countX;
  _countZ = countZ;
  _probes.assign(static_cast<size_t>(countX) * countZ, SphericalHarmonicsL2{});
}

void LightProbes::Clear() {
  ++_revision;
  _probes.clear();
  _countX = _countZ = 0;
}

// Needs a laid-out grid, as _countX is the divisor. With 3 columns and spacing 2, index 4 is
// column 1, row 1: origin + (2, 0, 2).
Vec3 LightProbes::Position(int index) const {
  return _origin + Vec3((index % _countX) * _spacing, 0, (index / _countX) * _spacing);
}

bool LightProbes::Sample(const Vec3& position, SphericalHarmonicsL2& out) const {
  if (_probes.empty()) return false;
  const float gx = std::clamp((position.x - _origin.x) / _spacing, 0.f, static_cast<float>(_countX - 1));
  const float gz = std::clamp((position.z - _origin.z) / _spacing, 0.f, static_cast<float>(_countZ - 1));
  const int x0 = std::min(static_cast<int>(gx), _countX - 1), z0 = std::min(static_cast<int>(gz), _countZ - 1);
  // On the last column or row both neighbours are the same probe, which keeps the index in range.
  // With 3 columns, spacing 2 and origin 0, x = 3 blends columns 1 and 2 by half, while x = 9
  // clamps to column 2 alone.
  const int x1 = std::min(x0 + 1, _countX - 1), z1 = std::min(z0 + 1, _countZ - 1);
  const float fx = gx - x0, fz = gz - z0;
  auto at = [&](int x, int z) -> const SphericalHarmonicsL2& { return _probes[static_cast<size_t>(z) * _countX + x]; };
  for (int i = 0; i < 9; ++i)
    out.coefficients[i] = glm::mix(glm::mix(at(x0, z0).coefficients[i], at(x1, z0).coefficients[i], fx),
                                   glm::mix(at(x0, z1).coefficients[i], at(x1, z1).coefficients[i], fx), fz);
  return true;
}

}  // namespace eng
