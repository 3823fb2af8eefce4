/*
 * Checks the component that turns keys, gamepad, on-screen controls and scripted values into named
 * axes and buttons. Tests set raw input on the scripted source or call the rig's touch methods,
 * run a frame, and read the names back through Input. Table-driven tests run the same expectations
 * over the different sources. The remaining ones cover the rig being switched off, keyboard
 * easing, its per-device switches and what happens with no rig at all.
 */
#include "InputFixture.h"

#include "engine/input/TouchInputRig.h"

#include <functional>

namespace eng::test {
namespace {

// Adds a rig to the input fixture. The scene owns the object and the component; the two pointers
// just give tests access to them.
class RigTest : public InputTest {
 protected:
  void SetUp() override {
    InputTest::SetUp();
    rigObject = &scene().CreateObject("TouchRig");
    rig = &rigObject->AddComponent<TouchInputRig>();
  }
  SceneObject* rigObject = nullptr;
  TouchInputRig* rig = nullptr;
};

// One way of driving the axes and the raw values expected after a single frame. The action gets
// both the script and the rig, because on-screen sticks write to the rig directly.
struct AxisCase {
  const char* source;
  std::function<void(ScriptedInputSource&, TouchInputRig&)> act;
  float horizontal, vertical;
};

TEST_F(RigTest, EverySourceFeedsTheAxes) {
  const AxisCase cases[] = {
      {"keys D W", [](ScriptedInputSource& s, TouchInputRig&) { s.PressKey(Key::D); s.PressKey(Key::W); }, 1, 1},
      {"arrows", [](ScriptedInputSource& s, TouchInputRig&) { s.PressKey(Key::LeftArrow); s.PressKey(Key::DownArrow); }, -1, -1},
      {"opposite keys cancel", [](ScriptedInputSource& s, TouchInputRig&) { s.PressKey(Key::A); s.PressKey(Key::D); }, 0, 0},
      // 0.6 past a 0.2 dead zone rescales to 0.5; 0.1 is inside it.
      {"gamepad stick", [](ScriptedInputSource& s, TouchInputRig&) {
         s.SetGamepadAxis(GamepadAxis::LeftX, 0.6f);
         s.SetGamepadAxis(GamepadAxis::LeftY, 0.1f);
       }, 0.5f, 0},
      {"gamepad d-pad", [](ScriptedInputSource& s, TouchInputRig&) { s.PressGamepad(GamepadButton::DPadUp); }, 0, 1},
      {"on-screen stick", [](ScriptedInputSource&, TouchInputRig& r) {
         r.SetTouchAxis("Horizontal", -0.25f);
         r.SetTouchAxis("Vertical", 0.75f);
       }, -0.25f, 0.75f},
      {"script", [](ScriptedInputSource& s, TouchInputRig&) { s.SetAxis("Horizontal", 0.4f); }, 0.4f, 0},
      {"strongest wins", [](ScriptedInputSource& s, TouchInputRig& r) {
         s.SetAxis("Horizontal", 0.4f);
         // -0.9 beats 0.4 because the larger magnitude wins; the values are neither added nor
         // compared by sign.
         r.SetTouchAxis("Horizontal", -0.9f);
       }, -0.9f, 0},
  };
  for (const AxisCase& c : cases) {
    SCOPED_TRACE(c.source);
    // Clears what the previous case left behind. Touch axes are set on the rig and not on the
    // script, so they are put back to zero separately.
    script.ReleaseAll();
    rig->SetTouchAxis("Horizontal", 0);
    rig->SetTouchAxis("Vertical", 0);
    c.act(script, *rig);
    Frames(1);
    // Reads the raw axis because the smoothed one would still be easing towards a key's value
    // after one frame.
    EXPECT_NEAR(Input::GetAxisRaw("Horizontal"), c.horizontal, 1e-5);
    EXPECT_NEAR(Input::GetAxisRaw("Vertical"), c.vertical, 1e-5);
  }
}

// Ties a virtual button name to the key and the gamepad button expected to trigger it.
struct ButtonCase {
  const char* name;
  Key key;
  GamepadButton pad;
};

TEST_F(RigTest, FireButtonsFromKeysGamepadTouchAndScript) {
  const ButtonCase cases[] = {
      {"Fire1", Key::J, GamepadButton::A},          {"Fire2", Key::K, GamepadButton::B},
      {"Fire3", Key::L, GamepadButton::X},          {"Fire4", Key::U, GamepadButton::Y},
      {"Fire5", Key::I, GamepadButton::RightShoulder}, {"Fire6", Key::O, GamepadButton::LeftShoulder},
  };
  // One press-or-release action for each kind of source. The order must match sourceNames below,
  // and the loop bound of 4 must match both arrays.
  const std::function<void(const ButtonCase&, bool)> sources[] = {
      [this](const ButtonCase& c, bool on) { on ? script.PressKey(c.key) : script.ReleaseKey(c.key); },
      [this](const ButtonCase& c, bool on) { on ? script.PressGamepad(c.pad) : script.ReleaseGamepad(c.pad); },
      [this](const ButtonCase& c, bool on) { on ? rig->PressTouchButton(c.name) : rig->ReleaseTouchButton(c.name); },
      [this](const ButtonCase& c, bool on) { on ? script.PressButton(c.name) : script.ReleaseButton(c.name); },
  };
  const char* sourceNames[] = {"keyboard", "gamepad", "touch", "script"};
  for (size_t s = 0; s < 4; ++s) {
    for (const ButtonCase& c : cases) {
      SCOPED_TRACE(std::string(sourceNames[s]) + " " + c.name);
      sources[s](c, true);
      Frames(1);
      EXPECT_TRUE(Input::GetButtonDown(c.name));
      EXPECT_TRUE(Input::GetButton(c.name));
      // Pressing one button must not set another, which would reveal a key or pad button mapped to
      // two names.
      for (const ButtonCase& other : cases)
        if (&other != &c) {
          EXPECT_FALSE(Input::GetButton(other.name)) << other.name;
        }
      // The second frame keeps the button held but ends its down edge; after the release, the up
      // edge likewise lasts one frame.
      Frames(1);
      EXPECT_FALSE(Input::GetButtonDown(c.name));
      EXPECT_TRUE(Input::GetButton(c.name));
      sources[s](c, false);
      Frames(1);
      EXPECT_FALSE(Input::GetButton(c.name));
      EXPECT_TRUE(Input::GetButtonUp(c.name));
      Frames(1);
      EXPECT_FALSE(Input::GetButtonUp(c.name));
    }
  }
}

// Presses of one name are counted: two presses and one release leave the count at 1, so the button
// stays held until the second release.
TEST_F(RigTest, TwoOnScreenButtonsWithOneNameHoldUntilBothLetGo) {
  rig->PressTouchButton("Fire2");
  rig->PressTouchButton("Fire2");
  rig->ReleaseTouchButton("Fire2");
  Frames(1);
  EXPECT_TRUE(Input::GetButton("Fire2"));
  rig->ReleaseTouchButton("Fire2");
  Frames(1);
  EXPECT_FALSE(Input::GetButton("Fire2"));
}

TEST_F(RigTest, ASwitchedOffRigReportsNothing) {
  script.PressKey(Key::D);
  script.PressKey(Key::J);
  script.SetAxis("Vertical", 1);
  script.PressButton("Fire3");
  // Proves the inputs reach the rig while it is on; without this the checks below could pass for
  // the wrong reason.
  Frames(1);
  ASSERT_EQ(Input::GetAxisRaw("Horizontal"), 1);
  ASSERT_TRUE(Input::GetButton("Fire1"));

  // Runs the same checks for both ways of switching off. The script keeps its keys and buttons
  // held throughout, so a change seen here comes from the rig's state.
  for (int way = 0; way < 2; ++way) {
    SCOPED_TRACE(way == 0 ? "object inactive" : "component disabled");
    if (way == 0) rigObject->SetActive(false); else rig->SetEnabled(false);
    Frames(1);
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0);
    EXPECT_EQ(Input::GetAxisRaw("Vertical"), 0);
    EXPECT_FALSE(Input::GetButton("Fire1"));
    EXPECT_FALSE(Input::GetButtonDown("Fire3"));
    // Switching off must not look like the player letting go, so no release edge is reported.
    EXPECT_FALSE(Input::GetButtonUp("Fire1"));
    // Raw keys are not the rig's: they still read.
    EXPECT_TRUE(Input::GetKey(Key::D));
    if (way == 0) rigObject->SetActive(true); else rig->SetEnabled(true);
    Frames(1);
    // Buttons held through the pause come back held, not freshly pressed.
    EXPECT_TRUE(Input::GetButton("Fire1"));
    EXPECT_FALSE(Input::GetButtonDown("Fire1"));
  }
}

TEST_F(RigTest, KeyboardAxisEasesInWhileTheRawValueJumps) {
  rig->_sensitivity = 3;  // units per second; a frame is 1/60 s
  rig->_gravity = 6;
  script.PressKey(Key::D);
  Frames(1);
  EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 1);
  // One frame at 3 units per second moves the eased value by 0.05.
  EXPECT_NEAR(Input::GetAxis("Horizontal"), 3.f / 60, 1e-4);
  // 20 frames in total at 0.05 each bring the value to 1.
  Frames(19);
  EXPECT_NEAR(Input::GetAxis("Horizontal"), 1, 1e-4);
  // Reversing snaps through zero instead of gliding back across it.
  script.ReleaseKey(Key::D);
  script.PressKey(Key::A);
  Frames(1);
  // The value drops from 1 to 0 and takes one 0.05 step the other way within the same frame;
  // gliding back would still leave it positive.
  EXPECT_NEAR(Input::GetAxis("Horizontal"), -3.f / 60, 1e-4);
  script.ReleaseKey(Key::A);
  Frames(1);
  // Gravity allows 6 / 60 = 0.1 a frame, more than the 0.05 left, and the value stops at zero and
  // does not overshoot.
  EXPECT_NEAR(Input::GetAxis("Horizontal"), 0, 1e-4);
  // Analogue sources are not eased.
  script.SetAxis("Vertical", 0.5f);
  Frames(1);
  EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 0.5f);
}

// With both devices switched off, neither the key nor the pad button may trigger Fire1, and a full
// stick must leave the axis at 0.
TEST_F(RigTest, KeyboardAndGamepadCanBeSwitchedOffPerRig) {
  rig->_keyboard = false;
  rig->_gamepad = false;
  script.PressKey(Key::J);
  script.PressGamepad(GamepadButton::A);
  script.SetGamepadAxis(GamepadAxis::LeftX, 1);
  Frames(1);
  EXPECT_FALSE(Input::GetButton("Fire1"));
  EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 0);
}

// Uses the plain input fixture, so no rig exists. Virtual names are resolved by the rig, so even a
// scripted Fire1 reads as up, while the raw key still works.
TEST_F(InputTest, WithoutARigVirtualNamesReadNothing) {
  script.PressKey(Key::J);
  script.PressButton("Fire1");
  Frames(1);
  EXPECT_FALSE(Input::GetButton("Fire1"));
  EXPECT_TRUE(Input::GetKey(Key::J));
}

}  // namespace
}  // namespace eng::test
