#include "fight/Poser.h"

#include "engine/animation/Animator.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/MeshRenderer.h"

namespace Bravik::FightSystem {

void Poser::Pose(float time) {
  if (!_setup) {
    _setup = true;
    std::vector<eng::MeshRenderer*> renderers;
    Owner().GetComponentsInChildren<eng::MeshRenderer>(renderers, true);
    for (eng::MeshRenderer* renderer : renderers) _renderers.emplace_back(renderer);
  }
  if (_renderers.empty()) return;
  _time = time;
  if (!_animation) return;
  // Rig models draw one renderer per bone, so the clip is sampled once onto the model's bone
  // root (the animator's avatar) rather than onto every renderer's parent.
  eng::Animator* animator = Owner().GetComponentInChildren<eng::Animator>(true);
  eng::Transform& root = animator ? animator->AvatarRoot() : GetTransform();
  _animation->SampleAnimation(root, time);
}

}  // namespace Bravik::FightSystem
