/*
 * Builds the picker when it awakes and starts a horde when a slot reports its id. Awake copies the
 * template once per database entry, and each copy gets its index as id and this object as its
 * target. SelectHorde is where those clicks end.
 */
#include "ui/screens/HordeLevelsUI.h"

#include "dungeon/HordeSpawner.h"
#include "dungeon/HordesDatabase.h"
#include "engine/assets/Template.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/RectTransform.h"
#include "ui/UIPanel.h"
#include "ui/screens/HordeLevelSlot.h"

namespace Bravik::UI {

void HordeLevelsUI::Awake() {
  _panel = GetComponent<UIPanel>();
  const HordesDatabase* database = _database.Get();
  const eng::Template* slot = _slotTemplate.Get();
  if (!database || !slot) return;
  eng::Transform* parent = _slotParent ? &_slotParent->GetTransform() : &GetTransform();
  for (int32_t id = 0; id < database->ItemsAmount(); ++id) {
    eng::SceneObject& copy = eng::Instantiate(*slot, parent);
    // Slot 0 keeps the template's place; with a step of (0, -50), slot 3 moves by (0, -150).
    if (auto* rect = copy.GetComponent<eng::RectTransform>())
      rect->SetAnchoredPosition(rect->AnchoredPosition() + _slotStep * static_cast<float>(id));
    if (auto* s = copy.GetComponent<HordeLevelSlot>()) {
      s->Setup(id, *this);
      _slots.emplace_back(s);
    }
  }
}

void HordeLevelsUI::SelectHorde(int32_t id) {
  // Stored before the load is requested, so the choice is in place for the new scene.
  HordeSpawner::SelectedHorde = id;
  if (!_hordeScene.empty()) eng::Engine::Instance().LoadScene(_hordeScene);
}

}  // namespace Bravik::UI
