/*
 * Fits a flat grid of probes over the visible meshes below this object, then sums the scene's
 * lights into each probe. Bake measures the meshes and lays out the grid, then BakeProbes fills
 * whatever grid the shared eng::LightProbes instance holds, so layout must come first. The
 * subscription to the generator's event lasts from OnEnable to OnDisable.
 */
#include "dungeon/LightProbeBaker.h"

#include "dungeon/LevelPrefabSticher.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Light.h"
#include "engine/render/LightProbes.h"
#include "engine/render/MeshRenderer.h"

#include <algorithm>
#include <cmath>

namespace LevelGeneration {

namespace {

eng::Vec3 Rgb(const eng::Color& c) { return {c.r, c.g, c.b}; }

}  // namespace

void LightProbeBaker::OnEnable() {
  _generator = GetComponent<LevelPrefabSticher>();
  if (LevelPrefabSticher* generator = _generator.Get()) generator->OnLevelGenerated.Subscribe(this, &LightProbeBaker::Bake);
  Bake();
}

void LightProbeBaker::OnDisable() {
  if (LevelPrefabSticher* generator = _generator.Get()) generator->OnLevelGenerated.Unsubscribe(this, &LightProbeBaker::Bake);
  eng::LightProbes::Instance().Clear();
}

void LightProbeBaker::Bake() {
  const eng::Transform& root = GetTransform();
  // Until the first mesh is found, low and high hold placeholder zeros; taking the first bounds
  // whole keeps the world origin from stretching the box.
  bool any = false;
  eng::Vec3 low(0), high(0);
  for (const eng::MeshRenderer* r : eng::MeshRenderer::AllVisible()) {
    if (!r->GetTransform().IsChildOf(root)) continue;
    const eng::Bounds b = r->WorldBounds();
    low = any ? glm::min(low, b.min) : b.min;
    high = any ? glm::max(high, b.max) : b.max;
    any = true;
  }
  eng::LightProbes& probes = eng::LightProbes::Instance();
  if (!any) {
    probes.Clear();
    return;
  }
  const eng::Vec3 size = high - low;
  // Spacing widens once the longer side exceeds 190 units: 380 / 95 gives 4, so 96 probes span
  // that side.
  const float spacing = std::max(kProbeSpacing, std::max(size.x, size.z) / (kMaxProbesPerSide - 1));
  // Rounding up and adding one puts the last probe at or past the far edge: 5 units at spacing 2
  // give 4 probes, reaching 6.
  const int countX = static_cast<int>(std::ceil(size.x / spacing)) + 1;
  const int countZ = static_cast<int>(std::ceil(size.z / spacing)) + 1;
  probes.LayOut({low.x, root.Position().y + kProbeHeight, low.z}, spacing, countX, countZ);
  BakeProbes();
}

void LightProbeBaker::BakeProbes() const {
  eng::LightProbes& probes = eng::LightProbes::Instance();
  const eng::Light* sun = eng::Light::Sun();
  const eng::Vec3 ambient = sun ? Rgb(sun->_ambient) : eng::Vec3(0);
  for (eng::SphericalHarmonicsL2& probe : probes.Probes()) {
    // The light loops below only add, so without this reset a repeated bake would accumulate.
    probe.Clear();
    probe.AddAmbientLight(ambient);
  }
  for (const eng::Light* light : eng::Light::AllLights()) {
    // A negative intensity has no power; it adds nothing rather than a NaN.
    const float strength = std::pow(std::max(light->_intensity * _intesityFactor, 0.f), _contrast);
    const eng::Vec3 color = Rgb(light->_color) * strength;
    if (light->_type == eng::Light::Directional) {
      for (eng::SphericalHarmonicsL2& probe : probes.Probes()) probe.AddDirectionalLight(-light->Direction(), color);
    } else if (light->_type == eng::Light::Point) {
      const eng::Vec3 at = light->GetTransform().Position();
      // The floor keeps a zero range from dividing by zero below.
      const float range2 = std::max(light->_range * light->_range, 1e-6f);
      for (int i = 0; i < probes.Count(); ++i) {
        const eng::Vec3 toLight = at - probes.Position(i);
        const float d2 = glm::dot(toLight, toLight);
        // Falloff is smooth with no cutoff: 1 at the light, 1/7.25 at half the range, 1/26 at the
        // full range.
        probes.Probes()[static_cast<size_t>(i)].AddDirectionalLight(toLight, color / (d2 * 25 / range2 + 1));
      }
    }
  }
}

}  // namespace LevelGeneration
