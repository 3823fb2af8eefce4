// Runs the tutorial scene's chapters: main chapters wait until their trigger object shows (or a
// button or designer event enters them) and end when it hides again; while a main chapter runs,
// its subchapters follow their own triggers. Entering and leaving switch objects, show popups,
// start and stop highlights and run the chapter's hooks; a finished chapter never returns.
// Finishing the tutorial stores it as passed in the saved player data. One per tutorial scene.
#pragma once

#include "engine/assets/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "tutorial/TutorialChapter.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace Bravik::Tutorial {

class TutorialManager final : public eng::Component {
 public:
  // Designer events address a subchapter as chapter × kSubchapterCode + subchapter.
  static constexpr int32_t kSubchapterCode = 1000;

  static TutorialManager* Instance() { return _instance; }

  void EnterChapterOrSubchapter(BaseChapter& chapter);
  void ExitChapterOrSubchapter(BaseChapter& chapter);
  void EnterChapter(int32_t index);
  void EnterSubchapter(int32_t index);
  void ExitChapter(int32_t index);
  void ExitSubchapter(int32_t chapterIndex, int32_t subchapterIndex);
  // ExitSubchapter from one encoded number (chapter × 1000 + subchapter), for designer events.
  void ExitSubchapterCode(int32_t index) { ExitSubchapter(index / kSubchapterCode, index % kSubchapterCode); }
  void FinishTutorial();

  // Null for an index outside the chapters.
  MainChapter* Chapter(int32_t index);
  BaseChapter* Subchapter(int32_t chapterIndex, int32_t subchapterIndex);
  const std::vector<BaseChapter*>& ChaptersInAction() const { return chaptersInAction; }
  const std::vector<BaseChapter*>& ChaptersAwaitingAction() const { return chaptersAwaitingAction; }

  eng::Event<BaseChapter&> OnChapterEntered;
  eng::Event<BaseChapter&> OnChapterExited;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  std::vector<MainChapter> chapters;
  ENG_FIELDS(chapters)

 private:
  void WireButtons(BaseChapter& chapter);

  static inline TutorialManager* _instance = nullptr;
  std::vector<BaseChapter*> chaptersInAction;
  std::vector<BaseChapter*> chaptersAwaitingAction;
  std::vector<std::pair<eng::Ref<eng::Button>, eng::Event<>::Token>> buttonSubscriptions;
};

}  // namespace Bravik::Tutorial
