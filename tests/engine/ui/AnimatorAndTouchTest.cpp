/*
 * Checks animated popup states and on-screen touch controls through the results a game would see:
 * alpha, scale and position on one side, Input axes and buttons on the other. The animator tests
 * set triggers, which change the state at once, then run frames to advance the tween. The control
 * tests queue scripted fingers, mouse, keys or pad presses and run a frame before reading Input,
 * since a script call shows there only after that frame. Sticks and buttons sit under a canvas
 * carrying the touch rig, and switching that object off must clear whatever they held.
 */
#include "UiFixture.h"

#include "engine/input/TouchInputRig.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/TouchButton.h"
#include "engine/ui/TouchStick.h"
#include "engine/ui/UIAnimator.h"

namespace eng::test {
namespace {

// A popup with four states: idle and hidden take no time, while shown and hide tween for half a
// second. Exits are recorded in order, so tests can check which states were left as well as the
// current one.
class AnimatorTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    SceneObject& canvas = MakeCanvas();
    popup = &MakeBox("Popup", canvas, {0, 0}, {100, 100});
    anim = &popup->AddComponent<UIAnimator>();
    UIAnimatorState shown;
    shown._name = "shown";
    shown._trigger = "show";
    shown._duration = 0.5f;
    shown._ease = UIAnimatorState::Ease::Linear;
    shown._setAlpha = true;
    shown._alpha = 1;
    shown._setScale = true;
    shown._scale = Vec3{1};
    // The copy carries over the half second, the linear ease and the alpha and scale flags, so a
    // change to shown above also changes hide.
    UIAnimatorState hide = shown;
    hide._name = "hide";
    hide._trigger = "hide";
    hide._alpha = 0;
    hide._scale = Vec3{0.5f};
    hide._setPosition = true;
    hide._position = {0, -60};
    // Leads on to hidden without a trigger once the half second is over.
    hide._next = "hidden";
    UIAnimatorState hidden;
    hidden._name = "hidden";
    hidden._duration = 0;
    UIAnimatorState idle;
    idle._name = "idle";
    idle._duration = 0;
    idle._setAlpha = true;
    idle._alpha = 0;
    anim->_states = {idle, shown, hide, hidden};
    anim->_defaultState = "idle";
    anim->Play("idle", true);
    // Subscribed after Play, so entering idle during set-up records nothing and the first exit
    // seen is idle's own.
    anim->OnStateExit.Subscribe([this](const std::string& s) { exits.push_back(s); });
  }
  SceneObject* popup = nullptr;
  UIAnimator* anim = nullptr;
  std::vector<std::string> exits;
};

TEST_F(AnimatorTest, TriggersTweenAlphaScaleAndPositionOverTime) {
  auto* group = popup->GetComponent<CanvasGroup>();
  ASSERT_NE(group, nullptr);  // added for the alpha tween
  EXPECT_EQ(group->Alpha(), 0);
  anim->SetTrigger("show");
  EXPECT_EQ(anim->CurrentState(), "shown");
  Frames(15);  // a quarter second of 1/60 s frames
  // 0.25 s of a linear 0.5 s tween gives 0.5. One frame moves alpha by about 0.033, so a tween
  // that is a frame out fails.
  EXPECT_NEAR(group->Alpha(), 0.5f, 0.02f);
  Frames(20);
  // 35 frames are about 0.58 s, past the end, so alpha must equal the target exactly.
  EXPECT_EQ(group->Alpha(), 1);
  EXPECT_FALSE(anim->IsTweening());

  anim->SetTrigger("hide");
  Frames(15);
  // Halfway again: scale runs from 1 to 0.5 and gives 0.75, while y runs from 0 to -60 and gives
  // -30.
  EXPECT_NEAR(popup->GetTransform().LocalScale().x, 0.75f, 0.02f);
  EXPECT_NEAR(popup->GetComponent<RectTransform>()->AnchoredPosition().y, -30, 1.5f);
  // Hide is still running here, so only the two states before it have been left.
  EXPECT_TRUE(exits == std::vector<std::string>({"idle", "shown"}));
  Frames(20);
  // The hide state ended, moved on to "hidden", and its exit was told.
  EXPECT_EQ(anim->CurrentState(), "hidden");
  EXPECT_EQ(exits.back(), "hide");
  EXPECT_EQ(group->Alpha(), 0);
}

TEST_F(AnimatorTest, RunsWhileTheGameIsPausedAndKeepsTriggersSetWhileInactive) {
  Time::SetTimeScale(0);
  anim->SetTrigger("show");
  // 40 frames are about 0.67 s of real frame time, enough to finish the tween although scaled time
  // stands still.
  Frames(40);
  EXPECT_EQ(popup->GetComponent<CanvasGroup>()->Alpha(), 1);
  Time::SetTimeScale(1);

  popup->SetActive(false);
  anim->SetTrigger("hide");
  EXPECT_EQ(anim->CurrentState(), "shown");
  popup->SetActive(true);
  // No frame runs after SetActive, so the stored trigger has to be taken up during activation
  // itself.
  EXPECT_EQ(anim->CurrentState(), "hide");
  anim->SetTrigger("no such trigger");
  EXPECT_EQ(anim->CurrentState(), "hide");
}

// In canvas units the stick spans x from -280 to -120, Attack from 160 to 240 and Skill from 270
// to 330. Nothing overlaps, so a press aimed at one control cannot land on another.
class TouchControlsTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    rigObject = &MakeCanvas("TouchRig");
    rig = &rigObject->AddComponent<TouchInputRig>();
    SceneObject& stickObject = MakeBox("Stick", *rigObject, {-200, -100}, {160, 160});
    SceneObject& knob = MakeBox("Knob", stickObject, {0, 0}, {40, 40});
    // The knob covers the stick's middle; leaving it out of raycasts lets presses there reach the
    // stick.
    knob.GetComponent<Image>()->_raycastTarget = false;
    stick = &stickObject.AddComponent<TouchStick>();
    stick->_knob = knob.GetComponent<RectTransform>();
    MakeBox("Attack", *rigObject, {200, -100}, {80, 80}).AddComponent<TouchButton>()._buttonName = "Fire1";
    MakeBox("Skill", *rigObject, {300, -100}, {60, 60}).AddComponent<TouchButton>()._buttonName = "Fire2";
  }
  SceneObject* rigObject = nullptr;
  TouchInputRig* rig = nullptr;
  TouchStick* stick = nullptr;
};

TEST_F(TouchControlsTest, TheStickFeedsTheAxesAndSpringsBack) {
  const Vec2 centre = Screen({-200, -100});
  script.TouchDown(0, centre + Vec2{30, 0});  // half the 60-unit range to the right
  Frames(1);
  EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.5f, 1e-4);
  EXPECT_NEAR(Input::GetAxis("Vertical"), 0, 1e-4);
  // The finger is now well outside the 160-unit box, so the drag must go on beyond it, with axis
  // and knob both clamped.
  script.TouchMove(0, centre + Vec2{0, 200});  // beyond the range: full up
  Frames(1);
  EXPECT_NEAR(Input::GetAxisRaw("Vertical"), 1, 1e-4);
  EXPECT_NEAR(stick->_knob->AnchoredPosition().y, 60, 1e-3);
  // This offset is about 42 units long, inside the range of 60, so each axis is simply -30 / 60.
  script.TouchMove(0, centre + Vec2{-30, -30});
  Frames(1);
  EXPECT_NEAR(Input::GetAxis("Horizontal"), -0.5f, 1e-4);
  EXPECT_NEAR(Input::GetAxis("Vertical"), -0.5f, 1e-4);
  script.TouchUp(0);
  Frames(1);
  EXPECT_EQ(Input::GetAxis("Horizontal"), 0);
  EXPECT_EQ(stick->_knob->AnchoredPosition(), Vec2(0, 0));
}

TEST_F(TouchControlsTest, StickAndButtonsWorkWithSeveralFingersAndTheMouse) {
  script.TouchDown(0, Screen({-200 + 60, -100}));
  script.TouchDown(1, Screen({200, -100}));
  Frames(1);
  EXPECT_NEAR(Input::GetAxis("Horizontal"), 1, 1e-4);
  EXPECT_TRUE(Input::GetButtonDown("Fire1"));
  // A second finger on the stick does not steal it from the first.
  script.TouchDown(2, Screen({-200 - 60, -100}));
  Frames(1);
  EXPECT_NEAR(Input::GetAxis("Horizontal"), 1, 1e-4);
  EXPECT_TRUE(Input::GetButton("Fire1"));
  // Down lasts for one frame only, while GetButton stays true as long as the finger holds.
  EXPECT_FALSE(Input::GetButtonDown("Fire1"));
  script.TouchUp(1);
  Frames(1);
  EXPECT_TRUE(Input::GetButtonUp("Fire1"));
  script.TouchUp(0);
  script.TouchUp(2);
  // The same kind of button must also answer the mouse, once the fingers are lifted.
  script.SetMousePosition(Screen({300, -100}));
  script.PressMouse();
  Frames(1);
  EXPECT_TRUE(Input::GetButtonDown("Fire2"));
  script.ReleaseMouse();
  Frames(1);
  EXPECT_FALSE(Input::GetButton("Fire2"));
}

TEST_F(TouchControlsTest, SwitchingTheRigOffSilencesTheControls) {
  script.TouchDown(0, Screen({-200 + 60, -100}));
  script.TouchDown(1, Screen({200, -100}));
  Frames(1);
  // Both fingers are still down, so the controls must let go without any touch ending.
  rigObject->SetActive(false);
  Frames(1);
  EXPECT_EQ(Input::GetAxis("Horizontal"), 0);
  EXPECT_FALSE(Input::GetButton("Fire1"));
  EXPECT_FALSE(stick->Held());
  // The fingers lift while the rig is off; switching it on again must not bring back the old hold.
  script.TouchUp(0);
  script.TouchUp(1);
  Frames(1);
  rigObject->SetActive(true);
  Frames(1);
  EXPECT_EQ(Input::GetAxis("Horizontal"), 0);
  EXPECT_FALSE(Input::GetButton("Fire1"));
}

// A zone of 300 x 200 around (-150, 0) with a base of 100 (range 50) drawn at its middle.
class StickModesTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    SceneObject& canvas = MakeCanvas("TouchRig");
    canvas.AddComponent<TouchInputRig>();
    SceneObject& zone = MakeBox("Zone", canvas, {-150, 0}, {300, 200});
    SceneObject& base = MakeBox("Base", zone, {0, 0}, {100, 100});
    // Keeps the base out of raycasts, so presses over it go to the zone, which holds the stick.
    base.GetComponent<Image>()->_raycastTarget = false;
    stick = &zone.AddComponent<TouchStick>();
    stick->_movementRange = 50;
    stick->_base = base.GetComponent<RectTransform>();
  }
  // Measured from the zone's middle, so zero means the base is where it was drawn.
  Vec2 BaseAt() { return stick->_base->AnchoredPosition(); }
  TouchStick* stick = nullptr;
};

// The press is 100 left of the middle, inside the zone but off the base, which reaches only 50.
// Floating and Fixed both bring the base to -100. The drag of 80 overshoots the range by 30, so
// Floating pulls the base along to -70 while Fixed leaves it. Stationary ignores the press, and
// stays at zero even though the drag ends only 20 from the middle.
TEST_F(StickModesTest, TheModeSaysWhereTheBaseGoesAndWhichPressesCount) {
  const struct {
    TouchStick::Mode mode;
    bool heldOffTheBase;  // a press 100 left of the base's middle
    Vec2 baseAfterDrag;   // after dragging 80 right of that press
    float horizontal;
  } cases[] = {{TouchStick::Mode::Floating, true, {-70, 0}, 1},
               {TouchStick::Mode::Fixed, true, {-100, 0}, 1},
               {TouchStick::Mode::Stationary, false, {0, 0}, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    stick->_mode = c.mode;
    const Vec2 press = Screen({-250, 0});
    script.TouchDown(0, press);
    Frames(1);
    EXPECT_EQ(stick->Held(), c.heldOffTheBase);
    script.TouchMove(0, press + Vec2{80, 0});
    Frames(1);
    EXPECT_NEAR(BaseAt().x, c.baseAfterDrag.x, 1e-3);
    EXPECT_NEAR(Input::GetAxisRaw("Horizontal"), c.horizontal, 1e-4);
    script.TouchUp(0);
    Frames(1);
    EXPECT_EQ(BaseAt(), Vec2(0, 0)) << "back where it is drawn";
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 0);
  }
}

TEST_F(StickModesTest, OffsetsInsideTheDeadZoneReadAsStillAndTheRestReachesOne) {
  stick->_mode = TouchStick::Mode::Stationary;
  stick->_deadZone = 0.2f;
  const struct {
    float offset;  // canvas units right of the base's middle
    // With range 50 and dead zone 0.2, the rest is stretched to start from zero: 30 gives 0.6,
    // then (0.6 - 0.2) / 0.8 = 0.5. An offset of 10 lies exactly on the edge and still reads zero.
    float horizontal;
  } cases[] = {{5, 0}, {10, 0}, {30, 0.5f}, {50, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.offset);
    script.TouchDown(0, Screen({-150 + c.offset, 0}));
    Frames(1);
    EXPECT_NEAR(Input::GetAxisRaw("Horizontal"), c.horizontal, 1e-4);
    // Lifting the finger makes the next case a fresh press rather than a drag.
    script.TouchUp(0);
    Frames(1);
  }
}

TEST_F(TouchControlsTest, ReboundKeysAndGamepadButtonsFireTheirNamesAndTheOldOnesNoLonger) {
  // Starting from the defaults changes one slot and keeps the others; slot 0 feeds Fire1 and slot
  // 1 Fire2.
  TouchInputRig::FireKeys keys = TouchInputRig::kDefaultFireKeys;
  keys[0] = Key::Space;
  rig->SetFireKeys(keys);
  TouchInputRig::FirePad pad = TouchInputRig::kDefaultFirePad;
  pad[1] = GamepadButton::Count;  // none
  rig->SetFirePad(pad);
  // With a pad connected, Fire2 staying off comes from the emptied slot and not from a missing
  // pad.
  script.SetGamepadConnected(true);
  script.PressKey(Key::Space);
  script.PressKey(Key::J);
  script.PressGamepad(GamepadButton::B);
  Frames(1);
  EXPECT_TRUE(Input::GetButtonDown("Fire1"));
  EXPECT_FALSE(Input::GetButton("Fire2"));
  // J is still held, so Fire1 would stay on here if the old key still counted.
  script.ReleaseKey(Key::Space);
  Frames(1);
  EXPECT_FALSE(Input::GetButton("Fire1")) << "J is no longer Fire1's";
}

}  // namespace
}  // namespace eng::test
