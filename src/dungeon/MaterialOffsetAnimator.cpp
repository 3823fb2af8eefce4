/*
 * Scrolls two texture offsets of one material that Awake looks up, and does nothing when the
 * object has no renderer.
 */
#include "dungeon/MaterialOffsetAnimator.h"

#include "engine/core/Time.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

namespace LevelGeneration {

void MaterialOffsetAnimator::Awake() {
  eng::MeshRenderer* renderer = GetComponent<eng::MeshRenderer>();
  if (!renderer) {
    SetEnabled(false);
    return;
  }
  _material = &renderer->GetMaterial();
}

void MaterialOffsetAnimator::Update() {
  if (!_material) return;
  // Computed from elapsed time, not accumulated: speed 2 after 3 s gives 6, whatever the frame
  // rate.
  const eng::Vec2 offset = _scrollSpeed * static_cast<float>(eng::Time::Elapsed());
  _material->SetTextureOffset("_MainTex", offset);
  _material->SetTextureOffset("_BumpMap", offset);
}

}  // namespace LevelGeneration
