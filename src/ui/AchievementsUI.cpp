/*
 * Fills the achievements screen from the catalogue and the service's progress each time the
 * service asks for it to be shown. Awake subscribes Show to that event and OnDestroy removes it by
 * the stored token. Show rebuilds the rows from scratch, so nothing in a row carries over between
 * openings.
 */
#include "ui/AchievementsUI.h"

#include "engine/assets/Template.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/AchievementsService.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "ui/IconPainter.h"
#include "ui/UIPanel.h"

#include <cmath>

namespace Bravik::UI {

namespace {

// Null when the child or its component is missing; Show then skips that part of the row, so a
// template may omit it.
template <class T> T* ChildComponent(eng::SceneObject& row, const char* name) {
  eng::Transform* child = row.GetTransform().Find(name);
  return child ? child->Owner().GetComponent<T>() : nullptr;
}

}  // namespace

void AchievementsUI::Awake() {
  _token = eng::AchievementsService::Instance().OnShowScreen.Subscribe([this] { Show(); });
}

void AchievementsUI::OnDestroy() { eng::AchievementsService::Instance().OnShowScreen.Unsubscribe(_token); }

std::string AchievementsUI::ProgressText(double percent, bool unlocked) {
  if (unlocked) return "Unlocked";
  // Rounded down, so 99.7 reads "99%" and not a full 100.
  return std::to_string(static_cast<int>(std::floor(percent))) + "%";
}

void AchievementsUI::ClearRows() {
  // Removes every child of the list, including any that Show did not create.
  if (eng::SceneObject* list = _list.Get())
    for (eng::Transform* child : list->GetTransform().Children()) eng::Engine::Instance().Destroy(child->Owner());
}

void AchievementsUI::Show() {
  const Achievements::AchievementsManager* catalogue = _catalogue.Get();
  const eng::Template* row = _rowTemplate.Get();
  eng::SceneObject* list = _list.Get();
  if (catalogue && row && list) {
    ClearRows();
    const eng::AchievementsService& service = eng::AchievementsService::Instance();
    for (size_t i = 0; i < catalogue->_achievements.size(); ++i) {
      const Achievements::Achievement& achievement = catalogue->_achievements[i];
      eng::SceneObject& copy = eng::Instantiate(*row, &list->GetTransform());
      copy.SetName("Achievement " + std::to_string(i + 1));
      // Offsets count from the template's own position: with a spacing of 80, the third row (i =
      // 2) sits 160 lower.
      if (auto* rect = copy.GetComponent<eng::RectTransform>())
        rect->SetAnchoredPosition(rect->AnchoredPosition() - eng::Vec2{0, _rowSpacing * float(i)});
      const bool unlocked = service.IsUnlocked(achievement.Id());
      if (auto* name = ChildComponent<eng::Text>(copy, "Name")) name->SetText(achievement.Name());
      if (auto* progress = ChildComponent<eng::Text>(copy, "Progress"))
        progress->SetText(ProgressText(service.Progress(achievement.Id()), unlocked));
      if (auto* icon = ChildComponent<eng::Image>(copy, "Icon")) {
        icon->SetSprite(IconPainter::Icon("trophy"));
        // A reached achievement shows its trophy in full colour, the others greyed.
        icon->SetColor(unlocked ? eng::Color{1, 1, 1, 1} : eng::Color{0.35f, 0.35f, 0.4f, 1});
      }
    }
  }
  // Outside the check above, so the panel is asked to open even when the catalogue, template or
  // list is missing.
  if (UIPanel* panel = _panel.Get()) panel->TryOpen();
}

}  // namespace Bravik::UI
