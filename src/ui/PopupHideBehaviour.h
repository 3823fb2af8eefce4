// Sits next to a popup window's animator and finishes the window's hiding when the hide state
// is left (give that state a `_next`, so that it is left once its tween ends).
#pragma once

#include "engine/assets/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <string>

namespace eng {
class UIAnimator;
}

namespace Bravik::UI {

class PopupHideBehaviour final : public eng::Component {
 public:
  std::string _state = "hide";
  ENG_FIELDS(_state)

  void Start() override;
  void OnDestroy() override;

 private:
  void OnStateExit(const std::string& state);
  eng::Ref<eng::UIAnimator> _animator;
};

}  // namespace Bravik::UI
