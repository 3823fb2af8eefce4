// Logic of the chapter that teaches using a chest: once the chest is used (gone, or its collider
// switched off) a popup shows once, and while the chapter runs the interact button is
// highlighted whenever the hero can use something and is not in the middle of an attack.
#pragma once

#include "control/PlayerController.h"
#include "core/IInteractable.h"
#include "engine/physics/Collider.h"
#include "engine/ui/RectTransform.h"
#include "fight/Character.h"
#include "engine/assets/Fields.h"
#include "engine/assets/References.h"
#include "engine/core/Ref.h"
#include "tutorial/BaseTutorialChapterLogic.h"
#include "tutorial/PopupData.h"

#include <cstdint>

namespace Bravik::Tutorial {

class ChapterCheckForInteractable final : public BaseTutorialChapterLogic {
 public:
  void OnAfterEnter(BaseChapter& chapter) override;
  void OnAfterExit(BaseChapter& chapter) override;

  bool Checking() const { return checking; }
  bool ShowedMessage() const { return showedMessage; }
  int32_t HighlightID() const { return highlightID; }
  IInteractable* Interactable() const { return chestInteractable; }

  void Awake() override;
  void Update() override;

  eng::ObjectRef<eng::SceneObject> interactable;
  eng::ObjectRef<PlayerController> player;
  eng::ObjectRef<eng::RectTransform> interactHighlight;
  PopupData popupAfterOpen;
  ENG_FIELDS(interactable, player, interactHighlight, popupAfterOpen)

 private:
  void EndHighlight();

  bool checking = false;
  bool showedMessage = false;
  IInteractable* chestInteractable = nullptr;  // read only while `interactable` lives
  eng::Ref<Bravik::FightSystem::Character> playerChar;
  int32_t highlightID = -1;
  eng::Ref<eng::Collider> interactableCollider;
};

}  // namespace Bravik::Tutorial
