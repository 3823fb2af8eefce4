// A typed popup (boss name, loading window, tutorial hint): shown with a text for a lifetime of
// real seconds, or until closed when infinite. Hiding plays the animator's "hide" and finishes
// when that state exits (PopupHideBehaviour), or at once without an animator.
#pragma once

#include "engine/assets/Actions.h"
#include "engine/assets/Fields.h"
#include "engine/assets/References.h"
#include "engine/core/Component.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIAnimator.h"
#include "ui/PopupTypes.h"

#include <string>

namespace Bravik::UI {

class PopupWindow final : public eng::Component {
 public:
  PopupTypes type = PopupTypes::disabled;
  eng::ObjectRef<eng::Text> textUI;
  eng::ObjectRef<eng::Button> closeButton;
  eng::ObjectRef<eng::UIAnimator> anim;  // defaults to the animator on this object
  eng::ActionList exitEvent;
  bool active = false;
  bool infinite = false;
  float lifetime = 0;  // seconds of real time left
  bool hiding = false;
  ENG_FIELDS(type, textUI, closeButton, anim, exitEvent, active, infinite, lifetime, hiding)

  void Show(const std::string& text, bool infinite, float lifetime);
  void Hide();
  void FinishHiding();

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  eng::UIAnimator* Animator();
  uint64_t _closeToken = 0;
};

}  // namespace Bravik::UI
