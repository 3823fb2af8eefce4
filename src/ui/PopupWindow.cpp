/*
 * Runs a popup through shown, hiding and inactive: Show starts the countdown, Update spends it,
 * Hide triggers the animation and exitEvent, and FinishHiding switches the object off.
 */
#include "ui/PopupWindow.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

namespace Bravik::UI {

void PopupWindow::Awake() {
  if (closeButton) _closeToken = closeButton->OnClick.Subscribe([this] { Hide(); });
  Animator();
}

void PopupWindow::OnDestroy() {
  if (closeButton && _closeToken) closeButton->OnClick.Unsubscribe(_closeToken);
}

eng::UIAnimator* PopupWindow::Animator() {
  if (!anim) anim = GetComponent<eng::UIAnimator>();
  return anim.Get();
}

void PopupWindow::Show(const std::string& text, bool isInfinite, float time) {
  Owner().SetActive(true);
  active = true;
  hiding = false;
  infinite = isInfinite;
  lifetime = time;
  if (textUI) textUI->SetText(text);
  if (auto* animator = Animator()) animator->SetTrigger("show");
}

void PopupWindow::Update() {
  // The hiding check keeps Update from calling Hide again on every frame of the animation.
  if (!active || infinite || hiding) return;
  lifetime -= eng::Time::UnscaledDeltaTime();
  // Strictly below zero: a lifetime of 2 with frames of 0.5 reaches 0 on the fourth update and
  // hides on the fifth.
  if (lifetime < 0) Hide();
}

void PopupWindow::Hide() {
  auto* animator = Animator();
  if (animator) animator->SetTrigger("hide");
  exitEvent.Invoke();
  hiding = true;
  // Nothing would ever report the end of the hide animation.
  if (!animator) FinishHiding();
}

void PopupWindow::FinishHiding() {
  Owner().SetActive(false);
  active = false;
}

}  // namespace Bravik::UI
