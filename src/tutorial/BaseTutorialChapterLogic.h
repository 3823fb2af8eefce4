// Chapter-specific hooks around entering and leaving a tutorial chapter; the base does nothing.
#pragma once

#include "engine/core/Component.h"

namespace Bravik::Tutorial {

struct BaseChapter;

class BaseTutorialChapterLogic : public eng::Component {
 public:
  virtual void OnBeforeEnter(BaseChapter&) {}
  virtual void OnAfterEnter(BaseChapter&) {}
  virtual void OnBeforeExit(BaseChapter&) {}
  virtual void OnAfterExit(BaseChapter&) {}
};

}  // namespace Bravik::Tutorial
