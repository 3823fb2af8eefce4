// Alpha, interactability and raycast blocking for a whole subtree. Values cascade: alpha
// multiplies down the tree, interactable and blocksRaycasts are and-ed, until a group that
// ignores its parents. Alpha never affects hit testing: a fully transparent panel still blocks.
#pragma once

#include "engine/assets/Fields.h"
#include "engine/core/Component.h"

namespace eng {

class Transform;

class CanvasGroup final : public Component {
 public:
  float _alpha = 1;
  bool _interactable = true;
  bool _blocksRaycasts = true;
  bool _ignoreParentGroups = false;
  ENG_FIELDS(_alpha, _interactable, _blocksRaycasts, _ignoreParentGroups)

  float Alpha() const { return _alpha; }
  void SetAlpha(float a) { _alpha = a < 0 ? 0 : (a > 1 ? 1 : a); }

  struct State {
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
  };
  // The combined effect of every enabled group on `t` and its ancestors.
  static State Of(const Transform& t);
};

}  // namespace eng
