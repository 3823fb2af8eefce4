/*
 * Asks the scene's UIPanelsManager before opening or closing, and changes what is on screen once
 * the manager agrees. OnPanelOpened and OnPanelClosed then switch the parts through OpenPanel and
 * raise their events only when the shown state really changes. Setup has to gather the raycasters
 * before that switching can reach them, so it runs from Awake, or earlier when a parent adopts the
 * panel.
 */
#include "ui/UIPanel.h"

#include "control/TopDownCamera.h"
#include "core/GameManager.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "ui/UIPanelsManager.h"

namespace Bravik::UI {

// The flag is set before the children are visited, so a panel reached again through its own
// children returns at once. Hiding comes last because OpenPanel can only switch raycasters already
// collected.
void UIPanel::Setup() {
  if (_setup) return;
  _setup = true;
  for (const auto& canvas : _canvases) {
    if (!canvas) continue;
    if (auto* raycaster = canvas->GetComponent<eng::GraphicRaycaster>()) _rayCasters.emplace_back(raycaster);
  }
  for (const auto& child : _childPanels)
    if (child) child->SetParent(this);
  OpenPanel(false);
}

void UIPanel::SetParent(UIPanel* parent) {
  _parentPanel = parent;
  Setup();
}

void UIPanel::Start() {
  if (_openByDefault) {
    TryOpen();
  } else if (!_setup) {
    OpenPanel(false);
  }
}

void UIPanel::OnDestroy() {
  if (auto* manager = UIPanelsManager::Instance()) manager->Forget(this);
}

void UIPanel::TryOpen() {
  auto* manager = UIPanelsManager::Instance();
  if (!manager) {
    eng::Log::Warning("No panels manager in the scene: " + Owner().Name() + " cannot open");
    return;
  }
  if (manager->OpenPanel(this)) OnPanelOpened();
}

void UIPanel::TrySwitch() {
  if (auto* manager = UIPanelsManager::Instance()) manager->SwitchPanel(this);
}

void UIPanel::TryClose(bool keepParent) { InternalTryClose(keepParent); }

void UIPanel::InternalTryClose(bool keepParent) {
  auto* manager = UIPanelsManager::Instance();
  if (!manager) return;
  // Each pass retries this panel, then its children. With children A, B and the stack P, A, B,
  // where each closes only itself, pass one closes B, pass two closes A and pass three closes P.
  for (;;) {
    if (manager->ClosePanel(this)) {
      OnPanelClosed(keepParent);
      return;
    }
    // Our own open children above us go first; anything else on top leaves us alone.
    bool closedChild = false;
    for (const auto& child : _childPanels) {
      if (child && manager->LastPanel() == child.Get()) {
        child->InternalTryClose(false);
        closedChild = true;
      }
    }
    if (!closedChild) return;
  }
}

// Passing true keeps a CloseParent panel from closing its parent; the close events still fire if
// it was shown.
void UIPanel::TryHide() { OnPanelClosed(true); }

void UIPanel::OnPanelOpened() {
  const bool wasShown = _open;
  OpenPanel(true);
  if (!wasShown) {
    OnOpenPanel.Invoke();
    _onOpen.Invoke();
    if (_clipCamera) ClipCamera(true);
  }
  // Applied on each successful open, even when the panel was already shown, unlike the events.
  ApplyAutoPause();
}

void UIPanel::OnPanelClosed(bool keepParent) {
  const bool wasShown = _open;
  OpenPanel(false);
  if (wasShown) {
    OnClosePanel.Invoke();
    _onClose.Invoke();
    if (_clipCamera) ClipCamera(false);
  }
  if (!keepParent && _closeMethod == goBackMethod::CloseParent && _parentPanel) _parentPanel->InternalTryClose(false);
}

void UIPanel::ClipCamera(bool clip) {
  eng::Camera* camera = eng::Camera::Main();
  if (TopDownCamera* view = camera ? camera->GetComponent<TopDownCamera>() : nullptr) view->Clip(clip);
}

// _open stays true, so a later OnPanelOpened gives input back without raising the open events
// again.
void UIPanel::OnPanelDisabled() {
  for (const auto& raycaster : _rayCasters)
    if (raycaster) raycaster->SetEnabled(false);
}

void UIPanel::OpenPanel(bool open) {
  for (const auto& container : _containers)
    if (container) container->SetActive(open);
  for (const auto& canvas : _canvases)
    if (canvas) canvas->SetEnabled(open);
  for (const auto& raycaster : _rayCasters)
    if (raycaster) raycaster->SetEnabled(open);
  _open = open;
}

void UIPanel::ApplyAutoPause() const {
  if (_autoPause == autoPauseMode::None) return;
  // Screens outside a play scene have no game to pause.
  if (auto* game = GameManager::Instance()) game->Pause(_autoPause == autoPauseMode::Pause);
}

}  // namespace Bravik::UI
