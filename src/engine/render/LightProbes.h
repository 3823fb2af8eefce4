// Baked light probes: points of the level that each hold the light arriving from every direction
// as spherical harmonics of order 2 (nine RGB coefficients). A baker (the game's LightProbeBaker)
// lays the probes out and fills them once per level from the lights present; the RenderSystem then
// lights every mesh whose material asks for probes (`Material::_lightProbes`: characters' parts and
// props) from the probes around it, so a hero walking past a torch warms on the torch's side
// without a per-pixel light of its own.
//
// The probes form one grid on the ground plane at one height (the level is flat for lighting);
// Sample blends the four probes around a point. With no probes laid out, Sample answers false and
// meshes keep the sun and ambient. Main thread only; the probes are the current level's.
#pragma once

#include "engine/core/Math.h"

#include <array>
#include <cstdint>
#include <vector>

namespace eng {

// Light from every direction, as irradiance ready to multiply a diffuse colour: a light added with
// colour c from direction d evaluates to about c on a surface facing d, like the sun's direct term.
struct SphericalHarmonicsL2 {
  std::array<Vec3, 9> coefficients{};  // bands 0, 1 (y, z, x) and 2, each RGB

  void Clear() { coefficients.fill(Vec3(0)); }
  // Light of one colour from every direction: evaluates to `color` whatever the normal.
  void AddAmbientLight(const Vec3& color);
  // Light arriving from `direction` (pointing at the light; need not be unit length).
  void AddDirectionalLight(const Vec3& direction, const Vec3& color);
  // The light on a surface facing `normal` (unit length); never negative.
  Vec3 Evaluate(const Vec3& normal) const;

  SphericalHarmonicsL2& operator+=(const SphericalHarmonicsL2& other);
  SphericalHarmonicsL2 operator*(float weight) const;
};

class LightProbes {
 public:
  static LightProbes& Instance();

  // Lays out countX × countZ probes, `spacing` apart from `origin` (its y is the probes' height),
  // all cleared. A count below 1 or a spacing of 0 or less lays out none.
  void LayOut(const Vec3& origin, float spacing, int countX, int countZ);
  // Forgets every probe (the level they lit is gone).
  void Clear();

  int Count() const { return static_cast<int>(_probes.size()); }
  Vec3 Position(int index) const;
  // Writable probes; taking them counts as a change (Revision).
  std::vector<SphericalHarmonicsL2>& Probes() {
    ++_revision;
    return _probes;
  }
  const std::vector<SphericalHarmonicsL2>& Probes() const { return _probes; }

  // The light at `position`, blended from the four probes around it (points outside the grid take
  // its edge). False, with `out` untouched, when no probe is laid out.
  bool Sample(const Vec3& position, SphericalHarmonicsL2& out) const;
  // Changes with every layout, clearing or write, so that samples can be kept until it changes.
  uint64_t Revision() const { return _revision; }

 private:
  Vec3 _origin{0};
  float _spacing = 1;
  int _countX = 0, _countZ = 0;
  std::vector<SphericalHarmonicsL2> _probes;  // row by row along x
  uint64_t _revision = 1;
};

}  // namespace eng
