// Logic of the chapter that teaches equipping a skill: on entry every skill button shown in the
// skills list is highlighted, and pressing any of them leaves the chapter for the next step
// (a subchapter given as chapter × 1000 + subchapter).
#pragma once

#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/assets/Fields.h"
#include "engine/assets/References.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "tutorial/BaseTutorialChapterLogic.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace Bravik::Tutorial {

class ChapterFindEquipButton final : public BaseTutorialChapterLogic {
 public:
  void OnBeforeEnter(BaseChapter& chapter) override;
  void ExitChapter();

  void OnDestroy() override { StopListening(); }

  eng::ObjectRef<eng::RectTransform> skillsContent;
  int32_t proceedToSubchapter = 0;
  ENG_FIELDS(skillsContent, proceedToSubchapter)

 private:
  void StopListening();

  BaseChapter* currentChapter = nullptr;
  std::vector<std::pair<eng::Ref<eng::Button>, eng::Event<>::Token>> listeners;
};

}  // namespace Bravik::Tutorial
