// The renderers of a character's model, switched together (the blink while invincible). Found
// on first use and again after a skin swap (Forget).
#pragma once

#include "engine/core/Ref.h"

#include <vector>

namespace eng {
class MeshRenderer;
class Transform;
}  // namespace eng

namespace Bravik::FightSystem {

class ModelSkin {
 public:
  bool Visible() const { return _visible; }
  // Shows or hides every renderer under `model`.
  void SetVisible(eng::Transform* model, bool visible);
  void Forget();

 private:
  std::vector<eng::Ref<eng::MeshRenderer>> _renderers;
  bool _visible = true;
  bool _found = false;
};

}  // namespace Bravik::FightSystem
