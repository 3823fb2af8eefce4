#include "fight/MimicSkinnedShadow.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

#include <algorithm>

namespace Bravik::FightSystem {

namespace {
void Walk(eng::Transform& t, std::vector<eng::Transform*>& out) {
  out.push_back(&t);
  for (eng::Transform* child : t.Children()) Walk(*child, out);
}
}  // namespace

void MimicSkinnedShadow::Begin() {
  MimicShadow::Begin();
  if (!_caster) return;
  eng::Transform& copy = CopyCaster();
  std::vector<eng::Transform*> copies;
  Walk(copy, copies);
  std::vector<eng::Transform*> casters;
  Walk(_caster->GetTransform(), casters);
  // Each caster transform, in hierarchy order, takes the first unmapped copy of its name.
  std::vector<bool> mapped(copies.size(), false);
  for (eng::Transform* caster : casters) {
    for (size_t i = 0; i < copies.size(); ++i) {
      if (mapped[i] || copies[i]->Owner().Name() != caster->Owner().Name()) continue;
      mapped[i] = true;
      _childMapping.emplace_back(copies[i], caster);
      break;
    }
  }
}

void MimicSkinnedShadow::Render() {
  if (!_caster) {
    Owner().SetActive(false);
    return;
  }
  for (const auto& [copy, caster] : _childMapping) {
    if (!copy || !caster) continue;
    // The copy's root follows the shadow object itself; only its pose inside it is mirrored.
    if (copy.Get() == _copy.Get()) continue;
    if (_localSpace) {
      copy->SetLocalPosition(caster->LocalPosition());
      copy->SetLocalRotation(caster->LocalRotation());
    } else {
      copy->SetPosition(caster->Position());
      copy->SetRotation(caster->Rotation());
    }
  }
  PositionShadow();
}

}  // namespace Bravik::FightSystem
