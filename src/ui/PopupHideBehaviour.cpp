#include "ui/PopupHideBehaviour.h"

#include "engine/ui/UIAnimator.h"
#include "ui/PopupWindow.h"

namespace Bravik::UI {

// In Start, not Awake: the animator may be added to the object after this component.
void PopupHideBehaviour::Start() {
  _animator = GetComponent<eng::UIAnimator>();
  if (_animator) _animator->OnStateExit.Subscribe(this, &PopupHideBehaviour::OnStateExit);
}

void PopupHideBehaviour::OnDestroy() {
  if (_animator) _animator->OnStateExit.Unsubscribe(this, &PopupHideBehaviour::OnStateExit);
}

void PopupHideBehaviour::OnStateExit(const std::string& state) {
  if (state != _state) return;
  if (auto* window = GetComponentInParent<PopupWindow>()) window->FinishHiding();
}

}  // namespace Bravik::UI
