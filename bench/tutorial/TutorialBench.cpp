// Per-frame cost of the tutorial's guidance: the highlight manager keeping its markers on their
// targets, and the tutorial manager walking its chapters' triggers.
#include "engine/assets/Asset.h"
#include "engine/assets/Template.h"
#include "engine/core/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIScreen.h"
#include "engine/ui/UiTypes.h"
#include "tutorial/HighlightManager.h"
#include "tutorial/TutorialManager.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

using Bravik::Tutorial::HighlightManager;
using Bravik::Tutorial::MainChapter;
using Bravik::Tutorial::TutorialManager;

// Marker templates in a throw-away content folder.
struct Content {
  // The process id in the folder name keeps two runs at the same time from sharing, or deleting,
  // each other's files.
  Content() {
    root = std::filesystem::temp_directory_path() / ("kf-tutorial-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root);
    // Each stream is a temporary that closes at the end of its statement, so both files are fully
    // written before a template is loaded from them.
    std::ofstream(root / "ui.json") << R"({"name": "Frame", "components": [{"type": "RectTransform"}, {"type": "Image", "_raycastTarget": false}]})";
    std::ofstream(root / "scene.json") << R"({"name": "Marker"})";
    eng::Assets::Clear();
    eng::Assets::SetRoot(root.string());
    eng::RegisterUiTypes();
  }
  ~Content() {
    eng::Assets::Clear();
    std::filesystem::remove_all(root);
  }
  std::filesystem::path root;
};

eng::SceneObject& Rect(eng::Scene& scene, const char* name, eng::SceneObject& parent, eng::Vec2 position) {
  eng::SceneObject& o = scene.CreateObject(name, &parent.GetTransform());
  auto& rect = o.AddComponent<eng::RectTransform>();
  rect.SetAnchoredPosition(position);
  rect.SetSizeDelta({120, 60});
  o.AddComponent<eng::Image>();
  return o;
}

// Screen highlights on buttons and scene highlights on objects, all following every frame.
void BM_HighlightsFollowTheirTargets(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  eng::Engine::Instance().Reset();
  // Declared after the first reset and destroyed on return, after the last one, so the template
  // folder outlives the scene that uses it.
  Content content;
  eng::UIScreen::SetSize({1080, 1920});
  eng::Scene& scene = eng::Engine::Instance().ActiveScene();
  eng::SceneObject& canvas = scene.CreateObject("Canvas");
  canvas.AddComponent<eng::RectTransform>();
  canvas.AddComponent<eng::Canvas>();
  eng::SceneObject& object = scene.CreateObject("Highlights");
  // The object stays inactive while the component is added and its templates and pool parent are
  // filled in, so that it is not activated half configured.
  object.SetActive(false);
  auto& highlights = object.AddComponent<HighlightManager>();
  highlights.UIHighlight.Set("ui.json", eng::Assets::LoadTemplate("ui.json"));
  highlights.sceneHighlight.Set("scene.json", eng::Assets::LoadTemplate("scene.json"));
  highlights.uiPoolParent = &canvas.GetTransform();
  object.SetActive(true);
  // One full frame runs first, which keeps first-frame work out of the timed loop.
  eng::Engine::Instance().RunFrame();
  for (int i = 0; i < count; ++i) {
    eng::SceneObject& button = Rect(scene, "Button", canvas, {static_cast<float>(i * 10), 0});
    highlights.HighlightUIElement(button.GetComponent<eng::RectTransform>(), true, 0);
    eng::SceneObject& target = scene.CreateObject("Target");
    target.GetTransform().SetPosition({static_cast<float>(i), 0, 0});
    highlights.HighlightSceneObject(&target.GetTransform(), true, 0);
  }
  // Update is called directly, so only the manager is timed and not the rest of an engine frame.
  for (auto _ : state) highlights.Update();
  // Each pass of the set-up loop adds one screen and one scene highlight, so an argument of 32
  // makes 64 items per Update.
  state.SetItemsProcessed(state.iterations() * count * 2);
  eng::Engine::Instance().Reset();
  // The screen size is set through its own static call, so it is put back separately from the
  // engine reset.
  eng::UIScreen::SetSize({0, 0});
}
BENCHMARK(BM_HighlightsFollowTheirTargets)->Arg(4)->Arg(32);

// A long tutorial: every main chapter waits on a hidden trigger, a few run with subchapters
// whose triggers are checked every frame.
void BM_TutorialWalksItsChapters(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  eng::Engine::Instance().Reset();
  eng::Scene& scene = eng::Engine::Instance().ActiveScene();
  eng::SceneObject& object = scene.CreateObject("Tutorial");
  object.SetActive(false);
  auto& tutorial = object.AddComponent<TutorialManager>();
  for (int i = 0; i < count; ++i) {
    MainChapter& chapter = tutorial.chapters.emplace_back();
    eng::SceneObject& trigger = scene.CreateObject("Trigger");
    // Nothing in this benchmark activates the triggers, neither this one nor those of the
    // subchapters, so they stay hidden throughout the timed loop.
    trigger.SetActive(false);
    chapter.enterOnEnable = &trigger;
    for (int j = 0; j < 5; ++j) {
      eng::SceneObject& subTrigger = scene.CreateObject("Sub");
      subTrigger.SetActive(false);
      chapter.subchapters.emplace_back().enterOnEnable = &subTrigger;
    }
  }
  object.SetActive(true);
  eng::Engine::Instance().RunFrame();
  // Chapters are entered by hand because their triggers stay inactive; with 16 chapters these are
  // 0, 4, 8 and 12.
  for (int i = 0; i < count; i += 4) tutorial.EnterChapter(i);
  for (auto _ : state) tutorial.Update();
  // Only main chapters count as items: with 16 of them, their 80 subchapters are not in the
  // figure.
  state.SetItemsProcessed(state.iterations() * count);
  eng::Engine::Instance().Reset();
}
BENCHMARK(BM_TutorialWalksItsChapters)->Arg(16)->Arg(64);

}  // namespace

BENCHMARK_MAIN();
