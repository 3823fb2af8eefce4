/*
 * Drives the UI with scripted mouse and touch input and checks which object is hit, which handlers
 * hear of it and in what order. The fixture stacks a button on a larger background button and
 * counts the clicks of both, so a click that falls through shows up in the other counter. Input is
 * set on the script first and takes effect when a frame is run, so the split into frames is part
 * of what a test states. Raycasts can also be asked for directly with Hits, front object first.
 */
#include "UiFixture.h"

#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"

#include <string>
#include <vector>

namespace eng::test {
namespace {

// Counts every pointer event it hears, as a log of names.
class Recorder : public Component,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler,
                 public IBeginDragHandler,
                 public IDragHandler,
                 public IEndDragHandler,
                 public IDropHandler,
                 public IPointerEnterHandler,
                 public IPointerExitHandler {
 public:
  // Entries stay in order of arrival across frames until a test clears them. Two recorders have
  // separate logs, so the order of events between two objects can't be read from them.
  std::vector<std::string> log;
  void OnPointerDown(PointerEventData&) override { log.push_back("down"); }
  void OnPointerUp(PointerEventData&) override { log.push_back("up"); }
  void OnPointerClick(PointerEventData&) override { log.push_back("click"); }
  void OnBeginDrag(PointerEventData&) override { log.push_back("begin"); }
  void OnDrag(PointerEventData&) override { log.push_back("drag"); }
  void OnEndDrag(PointerEventData&) override { log.push_back("end"); }
  void OnDrop(PointerEventData&) override { log.push_back("drop"); }
  void OnPointerEnter(PointerEventData&) override { log.push_back("enter"); }
  void OnPointerExit(PointerEventData&) override { log.push_back("exit"); }
};

using Log = std::vector<std::string>;

// The background covers 200 units either side of the centre and the button 50 by 20 either side,
// so x = 150 is on the background alone and x = 300 is off both.
class PointerTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    canvas = &MakeCanvas();
    background = &MakeBox("Background", *canvas, {0, 0}, {400, 400});
    backgroundButton = &background->AddComponent<Button>();
    // The button is a child of the background, which puts it in front for hits and under the
    // background's canvas groups.
    button = &MakeBox("Button", *background, {0, 0}, {100, 40});
    buttonComponent = &button->AddComponent<Button>();
    buttonComponent->OnClick.Subscribe([this] { ++clicks; });
    backgroundButton->OnClick.Subscribe([this] { ++backgroundClicks; });
  }
  SceneObject* canvas = nullptr;
  SceneObject* background = nullptr;
  SceneObject* button = nullptr;
  Button* backgroundButton = nullptr;
  Button* buttonComponent = nullptr;
  int clicks = 0, backgroundClicks = 0;
};

TEST_F(PointerTest, CanvasGroupsDecideWhatIsHitAndWhatResponds) {
  // Both graphics lie under the centre; the cases below depend on there being something behind the
  // button.
  ASSERT_EQ(Hits(Screen({0, 0})).size(), 2u);
  EXPECT_EQ(&Hits(Screen({0, 0})).front().graphic->Owner(), button);

  auto& group = button->AddComponent<CanvasGroup>();
  struct Case {
    const char* name;
    float alpha;
    bool interactable, blocks;
    SceneObject* frontHit;
    int clicks, backgroundClicks;
  };
  const Case cases[] = {
      {"plain", 1, true, true, button, 1, 0},
      // Transparent still blocks and still works.
      {"alpha 0", 0, true, true, button, 1, 0},
      // Not interactable: it is hit (so nothing behind it gets the click) but does not respond.
      {"not interactable", 1, false, true, button, 0, 0},
      // Not blocking: the pointer goes through to what lies behind.
      {"no raycasts", 1, true, false, background, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    group._alpha = c.alpha;
    group._interactable = c.interactable;
    group._blocksRaycasts = c.blocks;
    // The counters add up over clicks, so each case starts them again at zero.
    clicks = backgroundClicks = 0;
    const auto hits = Hits(Screen({0, 0}));
    ASSERT_FALSE(hits.empty());
    EXPECT_EQ(&hits.front().graphic->Owner(), c.frontHit);
    Click(Screen({0, 0}));
    EXPECT_EQ(clicks, c.clicks);
    EXPECT_EQ(backgroundClicks, c.backgroundClicks);
  }
}

TEST_F(PointerTest, GroupsCascadeUntilOneIgnoresItsParents) {
  auto& outer = background->AddComponent<CanvasGroup>();
  // The group sits on the background, yet it is the button, its child, that stops responding.
  outer._interactable = false;
  outer._blocksRaycasts = true;
  Click(Screen({0, 0}));
  EXPECT_EQ(clicks, 0);
  auto& inner = button->AddComponent<CanvasGroup>();
  // Ignoring the parents cuts the button loose from the outer group, so the same click now counts.
  inner._ignoreParentGroups = true;
  Click(Screen({0, 0}));
  EXPECT_EQ(clicks, 1);
  outer._blocksRaycasts = false;
  inner._ignoreParentGroups = false;
  // With the chain joined again, the outer group's refusal of raycasts reaches the button too, so
  // neither object is hit.
  EXPECT_TRUE(Hits(Screen({0, 0})).empty());
}

TEST_F(PointerTest, RaycastTargetsRaycastersAndInactiveObjects) {
  button->GetComponent<Image>()->_raycastTarget = false;
  EXPECT_EQ(&Hits(Screen({0, 0})).front().graphic->Owner(), background);
  button->GetComponent<Image>()->_raycastTarget = true;
  button->SetActive(false);
  EXPECT_EQ(&Hits(Screen({0, 0})).front().graphic->Owner(), background);
  button->SetActive(true);
  canvas->GetComponent<GraphicRaycaster>()->SetEnabled(false);
  EXPECT_TRUE(Hits(Screen({0, 0})).empty());
  // The raycaster is switched on again first, so that the next empty result is due to the disabled
  // canvas.
  canvas->GetComponent<GraphicRaycaster>()->SetEnabled(true);
  canvas->GetComponent<Canvas>()->SetEnabled(false);
  EXPECT_TRUE(Hits(Screen({0, 0})).empty());
  EXPECT_FALSE(ui.Events().IsPointerOverUI());
}

TEST_F(PointerTest, TheCanvasWithTheHigherSortingOrderIsInFront) {
  SceneObject& top = MakeCanvas("Top", 5);
  SceneObject& cover = MakeBox("Cover", top, {0, 0}, {50, 50});
  EXPECT_EQ(&Hits(Screen({0, 0})).front().graphic->Owner(), &cover);
  // The order is changed on a live canvas, and the next raycast must already follow it.
  top.GetComponent<Canvas>()->_sortingOrder = -5;
  EXPECT_EQ(&Hits(Screen({0, 0})).front().graphic->Owner(), button);
  // Outside the cover the lower canvas is still reached.
  top.GetComponent<Canvas>()->_sortingOrder = 5;
  // x = 40 is beyond the cover's half-width of 25 but within the button's 50.
  EXPECT_EQ(&Hits(Screen({40, 0})).front().graphic->Owner(), button);
}

TEST_F(PointerTest, PressReleaseSequences) {
  auto& rec = button->AddComponent<Recorder>();
  // One step is one frame: the pointer moves, then presses or releases, and the frame handles them
  // together.
  struct Step {
    Vec2 at;
    bool press, release;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
    Log expected;
    int clicks;
  };
  // A wobble of (4, 3) is 5 units long and starts no drag, while 30 units does, with begin and the
  // first drag in one frame. The drag case ends at x = 35, still on the button, so it also clicks,
  // between up and end. No drop is expected there, although the recorder handles drops and lies
  // under the pointer.
  const Case cases[] = {
      {"click", {{{0, 0}, true, false}, {{0, 0}, false, true}}, {"down", "up", "click"}, 1},
      {"small wobble is still a click", {{{0, 0}, true, false}, {{4, 3}, false, false}, {{4, 3}, false, true}},
       {"down", "up", "click"}, 1},
      // The recorder handles drags, so leaving by 120 pixels is a drag that ends outside.
      {"release outside", {{{0, 0}, true, false}, {{120, 0}, false, true}}, {"down", "begin", "drag", "up", "end"}, 0},
      {"drag", {{{0, 0}, true, false}, {{30, 0}, false, false}, {{35, 0}, false, false}, {{35, 0}, false, true}},
       {"down", "begin", "drag", "drag", "up", "click", "end"}, 1},
      {"press outside, release over", {{{120, 0}, true, false}, {{0, 0}, false, true}}, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rec.log.clear();
    clicks = 0;
    for (const Step& s : c.steps) {
      script.SetMousePosition(Screen(s.at));
      if (s.press) script.PressMouse();
      if (s.release) script.ReleaseMouse();
      Frames(1);
    }
    Log seen;
    // Hover events depend on where the pointer was before, so they are left out of this
    // comparison.
    for (const auto& e : rec.log)
      if (e != "enter" && e != "exit") seen.push_back(e);
    EXPECT_EQ(seen, c.expected);
    EXPECT_EQ(clicks, c.clicks);
    // The screen's corner is off both buttons, so the next case starts with nothing hovered. Any
    // exit this causes is cleared with the log.
    script.SetMousePosition({0, 0});
    Frames(1);
  }
}

TEST_F(PointerTest, ADragEndsWithADropOnTheObjectUnderThePointer) {
  auto& source = button->AddComponent<Recorder>();
  // The slot hangs from the canvas, not the background, and spans x 270 to 330, clear of both
  // buttons.
  SceneObject& slot = MakeBox("Slot", *canvas, {300, 0}, {60, 60});
  auto& target = slot.AddComponent<Recorder>();
  script.SetMousePosition(Screen({0, 0}));
  script.PressMouse();
  Frames(1);
  script.SetMousePosition(Screen({300, 0}));
  Frames(1);
  script.ReleaseMouse();
  Frames(1);
  EXPECT_EQ(target.log, (Log{"enter", "drop"}));
  // Press and arrival fall in the same frame, and down is heard before enter. On the move, exit
  // comes before begin.
  EXPECT_EQ(source.log, (Log{"down", "enter", "exit", "begin", "drag", "up", "end"}));
}

TEST_F(PointerTest, HoverEntersAndExitsOnlyTheObjectsThatChange) {
  auto& onButton = button->AddComponent<Recorder>();
  auto& onBackground = background->AddComponent<Recorder>();
  script.SetMousePosition(Screen({150, 0}));
  Frames(1);
  script.SetMousePosition(Screen({0, 0}));
  Frames(1);
  script.SetMousePosition({5, 5});
  Frames(1);
  // Moving onto the child doesn't leave the parent: the background hears one enter and one exit
  // over all three frames.
  EXPECT_EQ(onBackground.log, (Log{"enter", "exit"}));
  EXPECT_EQ(onButton.log, (Log{"enter", "exit"}));
}

TEST_F(PointerTest, TwoFingersPressTwoButtonsAtOnce) {
  SceneObject& second = MakeBox("Second", *canvas, {300, 0}, {80, 80});
  int secondClicks = 0;
  second.AddComponent<Button>().OnClick.Subscribe([&] { ++secondClicks; });
  script.TouchDown(0, Screen({0, 0}));
  script.TouchDown(1, Screen({300, 0}));
  Frames(1);
  EXPECT_TRUE(ui.Events().IsPointerOverUI(0));
  EXPECT_TRUE(buttonComponent->IsPressed());
  script.TouchUp(1);
  Frames(1);
  // Lifting the second finger clicks its own button while the first is still held, so the pointers
  // keep separate press states.
  EXPECT_EQ(secondClicks, 1);
  EXPECT_EQ(clicks, 0);
  script.TouchUp(0);
  Frames(1);
  EXPECT_EQ(clicks, 1);
  // The released touch is looked up after one more frame, by which time its pointer must be gone.
  Frames(1);
  EXPECT_EQ(ui.Events().Pointer(0), nullptr);
}

TEST_F(PointerTest, ButtonTintFollowsItsState) {
  auto* image = button->GetComponent<Image>();
  // Without a fade the tint reaches its target at once; otherwise the comparison would catch a
  // colour on the way.
  buttonComponent->_colors._fadeDuration = 0;
  script.SetMousePosition(Screen({0, 0}));
  script.PressMouse();
  Frames(2);
  EXPECT_EQ(image->Tint(), buttonComponent->_colors._pressedColor);
  // The mouse is still held down here, so the disabled colour must win over the pressed one.
  buttonComponent->SetInteractable(false);
  Frames(1);
  EXPECT_EQ(image->Tint(), buttonComponent->_colors._disabledColor);
}

}  // namespace
}  // namespace eng::test
