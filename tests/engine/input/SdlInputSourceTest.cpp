/*
 * Feeds hand-built SDL events through Input::HandleSdlEvent and checks the state seen after the
 * next frame. It covers the translation from SDL's key codes, coordinates and ids into the
 * engine's own. No window is opened, so a fixed drawable size stands in for it, and an event left
 * zeroed apart from the needed fields is enough.
 */
#include "InputFixture.h"

#include <SDL.h>

namespace eng::test {
namespace {

class SdlTest : public InputTest {
 protected:
  void SetUp() override {
    InputTest::SetUp();
    input.Sdl().SetDrawableSize(800, 600);  // no window: events map onto this size
  }
  void Send(const SDL_Event& e) { Input::HandleSdlEvent(e); }
  // Value-initialises the event so that fields not set here are zero; repeat is nonzero for the
  // key-downs SDL produces while a key is held.
  SDL_Event KeyEvent(Uint32 type, SDL_Keycode sym, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = sym;
    e.key.repeat = repeat;
    return e;
  }
};

TEST_F(SdlTest, KeysMapAndAutoRepeatIsIgnored) {
  const std::pair<SDL_Keycode, Key> cases[] = {
      {SDLK_w, Key::W}, {SDLK_j, Key::J}, {SDLK_LEFT, Key::LeftArrow}, {SDLK_ESCAPE, Key::Escape},
      {SDLK_AC_BACK, Key::Escape}, {SDLK_5, Key::Alpha5}, {SDLK_BACKSPACE, Key::Backspace}, {SDLK_KP_ENTER, Key::Return},
  };
  // Every case ends with a release and a frame, so the next one starts with its key up. That
  // matters because two SDL codes map to Escape.
  for (auto [sym, key] : cases) {
    SCOPED_TRACE(int(key));
    Send(KeyEvent(SDL_KEYDOWN, sym));
    Frames(1);
    EXPECT_TRUE(Input::GetKeyDown(key));
    Send(KeyEvent(SDL_KEYDOWN, sym, 1));
    Send(KeyEvent(SDL_KEYUP, sym));
    Frames(1);
    EXPECT_TRUE(Input::GetKeyUp(key));
  }
}

TEST_F(SdlTest, MouseAndFingersArriveInPixelsFromTheBottomLeft) {
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = 100;
  e.button.y = 50;
  Send(e);
  SDL_Event f{};
  f.type = SDL_FINGERDOWN;
  // SDL finger ids can be arbitrary large numbers; the first finger must come out as 0.
  f.tfinger.fingerId = 987654321;
  f.tfinger.x = 0.25f;
  f.tfinger.y = 0.75f;
  Send(f);
  // The mouse events SDL makes up for touches must not become a second pointer.
  SDL_Event fake = e;
  fake.button.which = SDL_TOUCH_MOUSEID;
  fake.button.x = 700;
  Send(fake);
  Frames(1);
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  // SDL counts y from the top, so 50 becomes 600 - 50 = 550. An x of 700 here would mean the
  // made-up touch event got through.
  EXPECT_EQ(Input::MousePosition(), Vec2(100, 550));
  ASSERT_EQ(Input::TouchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
  // Finger coordinates are fractions of the drawable: 0.25 * 800 = 200, and (1 - 0.75) * 600 =
  // 150.
  EXPECT_EQ(Input::GetTouch(0).position, Vec2(200, 150));

  f.type = SDL_FINGERUP;
  Send(f);
  Frames(1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
}

TEST_F(SdlTest, ControllerEventsFromAnUnopenedPadAreIgnoredAndFocusLossReleasesKeys) {
  SDL_Event a{};
  a.type = SDL_CONTROLLERBUTTONDOWN;
  // No controller was opened in this test, so this id matches none and the button must stay up.
  a.cbutton.which = 5;
  a.cbutton.button = SDL_CONTROLLER_BUTTON_A;
  Send(a);
  Send(KeyEvent(SDL_KEYDOWN, SDLK_d));
  Frames(1);
  EXPECT_FALSE(Input::GetGamepadButton(GamepadButton::A));
  EXPECT_TRUE(Input::GetKey(Key::D));
  // No key-up for D is sent; losing focus alone must release it, or the key would stay held.
  SDL_Event focus{};
  focus.type = SDL_WINDOWEVENT;
  focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  Send(focus);
  Frames(1);
  EXPECT_FALSE(Input::GetKey(Key::D));
}

TEST_F(SdlTest, TextInputEventsBecomeTheFramesString) {
  SDL_Event t{};
  t.type = SDL_TEXTINPUT;
  std::snprintf(t.text.text, sizeof t.text.text, "%s", "ab");
  Send(t);
  Frames(1);
  EXPECT_EQ(Input::InputString(), "ab");
}

}  // namespace
}  // namespace eng::test
