/*
 * Keeps the open panels in a vector whose back is the top, as refs that turn empty once a panel is
 * destroyed. Queries step over empty refs, while OpenPanel and GoBack erase them before they
 * change the stack. Closing pops the top and asks the panel below to open again; OpenPanel then
 * answers true without a second push, because that panel is already the top.
 */
#include "ui/UIPanelsManager.h"

#include "ui/UIPanel.h"

#include <algorithm>

namespace Bravik::UI {

void UIPanelsManager::Awake() { _instance = this; }

void UIPanelsManager::OnDestroy() {
  if (_instance == this) _instance = nullptr;
}

void UIPanelsManager::Prune() {
  std::erase_if(_openPanels, [](const eng::Ref<UIPanel>& p) { return !p; });
}

UIPanel* UIPanelsManager::LastPanel() const {
  for (auto it = _openPanels.rbegin(); it != _openPanels.rend(); ++it)
    if (*it) return it->Get();
  return nullptr;
}

bool UIPanelsManager::Contains(const UIPanel* panel) const {
  return panel && std::any_of(_openPanels.begin(), _openPanels.end(),
                              [panel](const eng::Ref<UIPanel>& p) { return p.Get() == panel; });
}

size_t UIPanelsManager::Count() const {
  return static_cast<size_t>(
      std::count_if(_openPanels.begin(), _openPanels.end(), [](const eng::Ref<UIPanel>& p) { return bool(p); }));
}

bool UIPanelsManager::OpenPanel(UIPanel* panel) {
  if (!panel) return false;
  Prune();
  // A panel lies on the stack at most once. One that is covered gets false and is not moved up.
  if (Contains(panel)) return LastPanel() == panel;
  if (UIPanel* top = LastPanel()) {
    switch (top->OverlayMode()) {
      case UIPanel::overlayMode::Visible: top->OnPanelDisabled(); break;
      // The covered panel is hidden but keeps its place, so GoBack can show it again.
      case UIPanel::overlayMode::Close: top->OnPanelClosed(true); break;
      case UIPanel::overlayMode::Interactable: break;
    }
  }
  _openPanels.emplace_back(panel);
  return true;
}

void UIPanelsManager::SwitchPanel(UIPanel* panel) {
  UIPanel* top = LastPanel();
  if (!top || !panel || top == panel) return;
  if (top->ParentPanel() != panel->ParentPanel()) return;
  // Passing true asks for the shared parent to stay open, since the new tab belongs to it too.
  top->TryClose(true);
  panel->TryOpen();
}

bool UIPanelsManager::ClosePanel(UIPanel* panel) {
  if (!panel || LastPanel() != panel) return false;
  GoBack();
  return true;
}

void UIPanelsManager::GoBack() {
  // Without this, pop_back could remove a dead ref and leave the live top in place.
  Prune();
  if (_openPanels.empty()) return;
  _openPanels.pop_back();
  if (UIPanel* top = LastPanel()) top->TryOpen();
}

void UIPanelsManager::Back() {
  UIPanel* top = LastPanel();
  if (!top || top->IgnoreBackButton()) return;
  top->TryClose(false);
}

void UIPanelsManager::Forget(const UIPanel* panel) {
  std::erase_if(_openPanels, [panel](const eng::Ref<UIPanel>& p) { return !p || p.Get() == panel; });
}

}  // namespace Bravik::UI
