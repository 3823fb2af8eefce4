/*
 * Watches a chest and the hero while its chapter runs. Awake finds the chest's parts, the enter
 * and exit hooks switch `checking`, and Update does the rest each frame: it shows the popup once
 * and raises or drops the button highlight. `highlightID` is -1 when this object holds no
 * highlight.
 */
#include "tutorial/ChapterCheckForInteractable.h"

#include "control/PlayerController.h"
#include "core/IInteractable.h"
#include "engine/physics/Collider.h"
#include "fight/Character.h"
#include "tutorial/HighlightManager.h"

namespace Bravik::Tutorial {

void ChapterCheckForInteractable::Awake() {
  if (PlayerController* controller = player.Get()) playerChar = controller->GetCharacter();
  if (eng::SceneObject* object = interactable.Get()) {
    for (const auto& c : object->Components())
      if (auto* i = dynamic_cast<IInteractable*>(c.get())) {
        // The first component that implements the interface is taken.
        chestInteractable = i;
        break;
      }
    interactableCollider = object->GetComponent<eng::Collider>();
  }
}

void ChapterCheckForInteractable::OnAfterEnter(BaseChapter&) { checking = true; }

void ChapterCheckForInteractable::OnAfterExit(BaseChapter&) {
  checking = false;
  // The chapter's own highlights end with it; this one is ours to end.
  EndHighlight();
}

void ChapterCheckForInteractable::EndHighlight() {
  if (highlightID == -1) return;
  if (HighlightManager* highlights = HighlightManager::Instance()) highlights->DeactivateHighlight(highlightID);
  highlightID = -1;
}

void ChapterCheckForInteractable::Update() {
  if (!checking) return;
  eng::Collider* collider = interactableCollider.Get();
  // An object without a collider also counts as used, at the first check.
  const bool used = !interactable || !collider || !collider->Enabled();
  // The flag is not reset on exit, so entering the chapter again does not repeat the popup.
  if (used && !showedMessage) {
    showedMessage = true;
    popupAfterOpen.Show();
  }

  // The hero's character may only be known once the hero woke (it can come after this object).
  if (!playerChar && player) playerChar = player->GetCharacter();
  Bravik::FightSystem::Character* hero = playerChar.Get();
  const bool canUse = player && player->CanInteract() && hero && !hero->MoveExecuting();
  // While a highlight is held neither branch runs, so it is requested once and not every frame.
  if (canUse && highlightID == -1) {
    if (HighlightManager* highlights = HighlightManager::Instance())
      highlightID = highlights->HighlightUIElement(interactHighlight.Get(), true, 0);
    // The manager answers 0 when it could make no highlight. Stored as -1, that lets the next
    // Update try again.
    if (highlightID == 0) highlightID = -1;
  } else if (!canUse) {
    EndHighlight();
  }
}

}  // namespace Bravik::Tutorial
