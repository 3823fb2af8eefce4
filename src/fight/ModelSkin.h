// The renderers of a character's model, switched together: hidden and shown for the blink while
// invincible, and drawn in one bright colour for the flash of a hit. Found on first use and again
// after a skin swap (Forget).
#pragma once

#include "engine/core/Ref.h"

#include <memory>
#include <vector>

namespace eng {
class Material;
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

  bool Flashing() const { return _flashing; }
  // On: every renderer under `model` (weapons and armour included) draws in the flash colour.
  // Off: each gets its own materials back, unless something else changed them meanwhile.
  void SetFlash(eng::Transform* model, bool on);
  // The one unlit material every flashing model shares, so flashing models still batch.
  static const std::shared_ptr<eng::Material>& FlashMaterial();

 private:
  void Find(eng::Transform* model);

  struct Flashed {
    eng::Ref<eng::MeshRenderer> renderer;
    std::vector<std::shared_ptr<eng::Material>> materials;
  };
  std::vector<eng::Ref<eng::MeshRenderer>> _renderers;
  std::vector<Flashed> _flashed;
  bool _visible = true;
  bool _found = false;
  bool _flashing = false;
};

}  // namespace Bravik::FightSystem
