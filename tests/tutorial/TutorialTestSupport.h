// The tutorial tests' world: input and UI systems over an 800x600 screen, a canvas, a
// temporary data directory, marker templates in a temporary content folder, a highlight
// manager and a popup manager with a tutorial window whose shown texts are recorded.
#pragma once

#include "engine/assets/Asset.h"
#include "engine/storage/DataDirectory.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/storage/TaggedFile.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFixture.h"
#include "engine/ui/UiTypes.h"
#include "support/TempContent.h"
#include "support/TempDataDir.h"
#include "tutorial/HighlightManager.h"
#include "ui/PopupManager.h"
#include "ui/PopupWindow.h"

#include <stdlib.h>

#include <filesystem>
#include <string>

namespace tutorial_test {

using Bravik::Tutorial::HighlightManager;

class TutorialTest : public eng::test::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    ASSERT_TRUE(_dir.MakeCurrent());
    eng::TaggedFile::ForgetCache();
    eng::RegisterUiTypes();
    content.Write("ui_marker.json", R"({"name": "Frame", "components": [{"type": "RectTransform"}, {"type": "Image", "_raycastTarget": false}]})");
    content.Write("scene_marker.json", R"({"name": "Marker"})");
    canvas = &MakeCanvas();
  }

  void TearDown() override {
    UiTest::TearDown();
    eng::KeyValueStore::Instance().Save();
    eng::TaggedFile::ForgetCache();
  }

  // An object that wakes its components only once it is switched on (fields set first).
  eng::SceneObject& Inactive(const char* name, eng::SceneObject* parent = nullptr) {
    eng::SceneObject& object = scene().CreateObject(name, parent ? &parent->GetTransform() : nullptr);
    object.SetActive(false);
    return object;
  }

  HighlightManager& MakeHighlights(float sizeMultiplier = 1) {
    eng::SceneObject& object = Inactive("Highlights");
    HighlightManager& manager = object.AddComponent<HighlightManager>();
    manager.UIHighlight.Set("ui_marker.json", eng::Assets::LoadTemplate("ui_marker.json"));
    manager.sceneHighlight.Set("scene_marker.json", eng::Assets::LoadTemplate("scene_marker.json"));
    manager.uiSizeMultiplier = sizeMultiplier;
    manager.uiPoolParent = &canvas->GetTransform();
    object.SetActive(true);
    return manager;
  }

  // A popup manager whose only window is of type `tutorial`; every text it shows is recorded.
  void MakePopups() {
    eng::SceneObject& window = Inactive("TutorialPopup", canvas);
    popupText = &window.AddComponent<eng::Text>();
    auto& popup = window.AddComponent<Bravik::UI::PopupWindow>();
    popup.type = Bravik::UI::PopupTypes::tutorial;
    popup.textUI = popupText;
    eng::SceneObject& object = Inactive("Popups");
    object.AddComponent<Bravik::UI::PopupManager>().windowPresets.emplace_back(&popup);
    object.SetActive(true);
    popupWindow = &popup;
  }

  void Seconds(double seconds) { Frames(static_cast<int>(seconds * 60 + 0.5)); }

  eng::test::TempContent content;
  eng::test::TempDataDir _dir{"kf-tutorial"};
  eng::SceneObject* canvas = nullptr;
  eng::Text* popupText = nullptr;
  Bravik::UI::PopupWindow* popupWindow = nullptr;
};

}  // namespace tutorial_test
