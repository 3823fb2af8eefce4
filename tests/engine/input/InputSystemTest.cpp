/*
 * Checks the per-frame view of input that game code reads through the static Input calls. Tests
 * queue presses, touches and text on a scripted source, run a frame and then read the state.
 * Nothing queued is expected to show until a frame has run. The last test drops the fixture to see
 * what the same calls return with no system set up.
 */
#include "InputFixture.h"

namespace eng::test {
namespace {

TEST_F(InputTest, KeyEdgesLastOneFrameAndHoldingKeepsTheKeyDown) {
  script.PressKey(Key::W);
  Frames(1);
  EXPECT_TRUE(Input::GetKey(Key::W));
  EXPECT_TRUE(Input::GetKeyDown(Key::W));
  Frames(1);
  EXPECT_TRUE(Input::GetKey(Key::W));
  EXPECT_FALSE(Input::GetKeyDown(Key::W));
  script.ReleaseKey(Key::W);
  Frames(1);
  EXPECT_FALSE(Input::GetKey(Key::W));
  EXPECT_TRUE(Input::GetKeyUp(Key::W));
  Frames(1);
  EXPECT_FALSE(Input::GetKeyUp(Key::W));
}

// Both events reach the system before one frame. The press is reported in that frame and the
// release is held over to the next, so a fast tap shows both edges.
TEST_F(InputTest, APressReleasedBeforeTheNextFrameIsStillSeenOnce) {
  script.PressKey(Key::Escape);
  script.ReleaseKey(Key::Escape);
  Frames(1);
  EXPECT_TRUE(Input::BackPressed());
  Frames(1);
  EXPECT_FALSE(Input::GetKey(Key::Escape));
  EXPECT_TRUE(Input::GetKeyUp(Key::Escape));

  script.PressMouse(0);
  script.ReleaseMouse(0);
  Frames(1);
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  Frames(1);
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
}

TEST_F(InputTest, TouchesGoThroughTheirPhasesPerFinger) {
  script.TouchDown(0, {10, 10});
  Frames(1);
  ASSERT_EQ(Input::TouchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);

  script.TouchMove(0, {15, 12});
  script.TouchDown(1, {100, 100});
  Frames(1);
  ASSERT_EQ(Input::TouchCount(), 2);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
  // The delta is measured from the previous frame: (15, 12) - (10, 10) = (5, 2).
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vec2(5, 2));
  EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began);

  script.TouchUp(0);
  Frames(1);
  // The lifted finger ends at once, at its last position, and is reported for that one frame.
  ASSERT_EQ(Input::TouchCount(), 2);
  // The ended touch is listed after the live one, so an index into the touch list is not a stable
  // finger; fingerId is what identifies it.
  EXPECT_EQ(Input::GetTouch(0).fingerId, 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
  EXPECT_EQ(Input::GetTouch(1).fingerId, 0);
  EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Ended);
  EXPECT_EQ(Input::GetTouch(1).position, Vec2(15, 12));
  Frames(1);
  EXPECT_EQ(Input::TouchCount(), 1);
}

// Like a fast key press, a touch that starts and ends between frames is spread over two: Began
// first, then Ended or Canceled. The list is empty in the third frame.
TEST_F(InputTest, AQuickTapBeginsAndEndsAndACanceledTouchSaysSo) {
  script.TouchDown(3, {5, 5});
  script.TouchUp(3);
  script.TouchDown(4, {6, 6});
  script.TouchCancel(4);
  Frames(1);
  ASSERT_EQ(Input::TouchCount(), 2);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  Frames(1);
  ASSERT_EQ(Input::TouchCount(), 2);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Canceled);
  Frames(1);
  EXPECT_EQ(Input::TouchCount(), 0);
}

TEST_F(InputTest, SourcesMergeAndTextArrivesOncePerFrame) {
  ScriptedInputSource second;
  input.AddSource(&second);
  script.PressKey(Key::A);
  second.PressKey(Key::B);
  // Set on the second source and larger in size but negative, so the result shows that strength is
  // compared by magnitude and not by signed value.
  second.SetGamepadAxis(GamepadAxis::LeftX, -0.7f);
  script.SetGamepadAxis(GamepadAxis::LeftX, 0.3f);
  // The two escaped bytes are one accented letter in UTF-8, so the text must pass through byte for
  // byte.
  script.TypeText("h\xC3\xA9");
  Frames(1);
  EXPECT_TRUE(Input::GetKey(Key::A));
  EXPECT_TRUE(Input::GetKey(Key::B));
  EXPECT_FLOAT_EQ(Input::GetGamepadAxis(GamepadAxis::LeftX), -0.7f);  // the strongest wins
  EXPECT_EQ(Input::InputString(), "h\xC3\xA9");
  Frames(1);
  EXPECT_EQ(Input::InputString(), "");
  // The second source is a local that dies before the fixture's input system does, so it must be
  // unregistered here.
  input.RemoveSource(&second);
}

// A plain TEST without the fixture, so no input system is registered; reads must give idle values.
TEST(InputWithoutSystem, ReadsAsIdle) {
  EXPECT_FALSE(Input::GetKey(Key::A));
  EXPECT_EQ(Input::TouchCount(), 0);
  EXPECT_EQ(Input::GetAxis("Horizontal"), 0);
  EXPECT_FALSE(Input::GetButton("Fire1"));
}

}  // namespace
}  // namespace eng::test
