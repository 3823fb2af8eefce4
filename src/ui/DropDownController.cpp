/*
 * Keeps a list of disabled entry indexes and paints it onto the dropdown's item toggles.
 * EnableOption writes to the list first and then, if the dropdown is expanded, to the live toggle.
 * The subscription made in Awake paints the whole list again on each OnShow, so changes made while
 * it is closed take effect at the next opening.
 */
#include "ui/DropDownController.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Toggle.h"

#include <algorithm>

namespace Bravik::UI {

namespace {

bool Contains(const std::vector<int32_t>& list, int32_t index) {
  return std::find(list.begin(), list.end(), index) != list.end();
}

}  // namespace

void DropDownController::Awake() {
  if ((_dropdown = GetComponent<eng::Dropdown>())) _showToken = _dropdown->OnShow.Subscribe([this] { ApplyToList(); });
}

void DropDownController::OnDestroy() {
  // The handler captures this, so it must come off while the dropdown still exists.
  if (eng::Dropdown* dropdown = _dropdown.Get()) dropdown->OnShow.Unsubscribe(_showToken);
  _showToken = 0;
}

void DropDownController::EnableOption(int32_t index, bool enable) {
  // Adding an index only when it is absent keeps this method from storing repeats.
  if (enable)
    std::erase(indexesToDisable, index);
  else if (!Contains(indexesToDisable, index))
    indexesToDisable.push_back(index);
  eng::Dropdown* dropdown = _dropdown.Get();
  if (!dropdown || !dropdown->IsExpanded()) return;
  const std::vector<eng::Toggle*> toggles = dropdown->ListToggles();
  // An index outside the toggles stays in the list; only the live update is skipped.
  if (index < 0 || index >= static_cast<int32_t>(toggles.size())) return;
  eng::Toggle* toggle = toggles[static_cast<size_t>(index)];
  toggle->SetInteractable(enable);
  if (auto* group = toggle->GetComponent<eng::CanvasGroup>()) group->SetAlpha(enable ? 1.f : 0.f);
}

void DropDownController::EnableOption(const std::string& label, bool enable) {
  eng::Dropdown* dropdown = _dropdown.Get();
  if (!dropdown) return;
  const auto& options = dropdown->Options();
  for (size_t k = 0; k < options.size(); ++k)
    if (options[k]._text == label) return EnableOption(static_cast<int32_t>(k) + 1, enable);
}

void DropDownController::ApplyToList() {
  eng::Dropdown* dropdown = _dropdown.Get();
  if (!dropdown) return;
  const std::vector<eng::Toggle*> toggles = dropdown->ListToggles();
  for (size_t i = 0; i < toggles.size(); ++i) {
    const bool disabled = Contains(indexesToDisable, static_cast<int32_t>(i));
    toggles[i]->SetInteractable(!disabled);
    // Hidden too, as EnableOption hides an entry of an open list.
    if (disabled)
      if (auto* group = toggles[i]->GetComponent<eng::CanvasGroup>()) group->SetAlpha(0);
  }
}

}  // namespace Bravik::UI
