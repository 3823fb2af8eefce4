// Fades what stands between the camera and the hero: every late frame the line from the camera
// to the hero's chest, thickened by a radius, is tested against the drawn bounds of the visible
// mesh renderers (walls and props have no colliders of their own: the room's collision is
// generated apart), and those it crosses draw see-through until the line is clear again, when
// their own materials come back. Characters are never faded. The top-down camera adds it.
// Purely visual: it reads no physics and changes nothing the game plays with.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/MeshRenderer.h"

#include <map>
#include <memory>
#include <vector>

class OccluderFader final : public eng::Component {
 public:
  eng::Ref<eng::Transform> target;
  float alpha = 0.3f;        // of a faded occluder
  float radius = 0.45f;      // of the cast, world units
  float chestHeight = 1.0f;  // above the target's feet

  // Renderers faded now.
  size_t FadedCount() const { return _faded.size(); }
  bool Faded(const eng::MeshRenderer* renderer) const;

  void LateUpdate() override;
  void OnDestroy() override;

 private:
  struct Fade {
    eng::Ref<eng::MeshRenderer> renderer;
    std::vector<std::shared_ptr<eng::Material>> own;
    bool seen = false;
  };
  bool Blocks(eng::MeshRenderer& renderer, const eng::Vec3& from, const eng::Vec3& to) const;
  void FadeOne(eng::MeshRenderer& renderer);
  std::shared_ptr<eng::Material> Ghost(const std::shared_ptr<eng::Material>& original);
  void Restore(Fade& fade);

  std::vector<Fade> _faded;
  std::map<const eng::Material*, std::shared_ptr<eng::Material>> _ghosts;  // one see-through copy per material
};
