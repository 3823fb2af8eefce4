// One step of the tutorial as the scene authors it: what starts it (a trigger object becoming
// visible, or a button), what it switches, highlights and shows on entry and exit. A main
// chapter holds subchapters, which its trigger-driven walk can enter only while it runs.
#pragma once

#include "engine/assets/Actions.h"
#include "engine/assets/Fields.h"
#include "engine/assets/References.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "tutorial/BaseTutorialChapterLogic.h"
#include "tutorial/PopupData.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Bravik::Tutorial {

struct BaseChapter {
  std::string name;
  eng::ObjectRef<eng::SceneObject> enterOnEnable;
  eng::ObjectRef<eng::Button> enterOnPress;
  eng::ObjectRef<eng::Button> exitOnPress;
  std::vector<eng::ObjectRef<eng::SceneObject>> disableObjects;
  std::vector<eng::ObjectRef<eng::SceneObject>> enableObjects;
  std::vector<eng::ObjectRef<eng::SceneObject>> highlightObjects;
  std::vector<eng::ObjectRef<eng::RectTransform>> highlightUIElements;
  PopupData enterPopup;
  PopupData exitPopup;
  eng::ObjectRef<BaseTutorialChapterLogic> additionalLogic;
  eng::ActionList enterEvent;
  eng::ActionList exitEvent;
  ENG_FIELDS(name, enterOnEnable, enterOnPress, exitOnPress, disableObjects, enableObjects, highlightObjects,
             highlightUIElements, enterPopup, exitPopup, additionalLogic, enterEvent, exitEvent)

  // Run-time state.
  bool subchapter = false;
  bool active = false;
  bool complete = false;
  std::vector<int32_t> objectsHightlightIDs;
  std::vector<int32_t> UIHightlightIDs;
};

struct MainChapter : BaseChapter {
  std::vector<BaseChapter> subchapters;
  ENG_FIELDS_BASE(BaseChapter, subchapters)
};

}  // namespace Bravik::Tutorial
