/*
 * Ties the name strings used in templates and scenes to the C++ types of the renderer, through the
 * shared TypeRegistry.
 */
#include "engine/render/RenderTypes.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "engine/render/DecalRenderer.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpellIndicator.h"
#include "engine/render/TrailRenderer.h"

namespace eng {

// The strings are part of the data format: renaming a class must leave its string alone, or data
// that uses the old name no longer matches.
void RegisterRenderTypes() {
  TypeRegistry& r = TypeRegistry::Instance();
  r.RegisterAsset<Material>("Material");
  r.RegisterComponent<Camera>("Camera");
  r.RegisterComponent<Light>("Light");
  r.RegisterComponent<MeshRenderer>("MeshRenderer");
  r.RegisterComponent<DecalRenderer>("DecalRenderer");
  r.RegisterComponent<ParticleSystem>("ParticleSystem");
  r.RegisterComponent<TrailRenderer>("TrailRenderer");
  r.RegisterComponent<SpellIndicator>("SpellIndicator");
}

}  // namespace eng
