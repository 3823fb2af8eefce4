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
  // By hand: a component's "type" key names its class, so `type` is authored as "popupType".
  template <class V>
  void VisitFields(V& v) { Visit(*this, v); }
  template <class V>
  void VisitFields(V& v) const { Visit(*this, v); }

  void Show(const std::string& text, bool infinite, float lifetime);
  void Hide();
  void FinishHiding();

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  template <class Self, class V>
  static void Visit(Self& self, V& v) {
    v("popupType", self.type);
    v("textUI", self.textUI);
    v("closeButton", self.closeButton);
    v("anim", self.anim);
    v("exitEvent", self.exitEvent);
    v("active", self.active);
    v("infinite", self.infinite);
    v("lifetime", self.lifetime);
    v("hiding", self.hiding);
  }
  eng::UIAnimator* Animator();
  uint64_t _closeToken = 0;
};

}  // namespace Bravik::UI
