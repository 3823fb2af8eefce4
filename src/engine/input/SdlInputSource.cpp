/*
 * Translates SDL events into the press, move and release calls of the scripted base, whose Sample
 * reports them once per frame. HandleEvent deals with keys, text, mouse, fingers and focus loss
 * and passes other events to HandleController, which keeps one controller open at a time.
 * Positions go through WindowToPixels, which turns window units or 0 to 1 finger coordinates into
 * drawable pixels with y up. SDL finger ids are mapped to small ones that last from finger down to
 * finger up.
 */
#include "engine/input/SdlInputSource.h"

#include "engine/core/Log.h"

#include <SDL.h>

namespace eng {

namespace {

// Relies on SDL's letters, digits and F1 to F12 being contiguous and on Key listing them in the
// same order: SDLK_c is 2 past SDLK_a, so it gives Key::C. A code with no counterpart gives None,
// which HandleEvent drops.
Key FromSdl(SDL_Keycode k) {
  if (k >= SDLK_a && k <= SDLK_z) return static_cast<Key>(static_cast<int>(Key::A) + (k - SDLK_a));
  if (k >= SDLK_0 && k <= SDLK_9) return static_cast<Key>(static_cast<int>(Key::Alpha0) + (k - SDLK_0));
  if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<Key>(static_cast<int>(Key::F1) + (k - SDLK_F1));
  switch (k) {
    case SDLK_SPACE: return Key::Space;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return Key::Return;
    case SDLK_ESCAPE:
    case SDLK_AC_BACK: return Key::Escape;  // the phone's back key arrives as AC_BACK
    case SDLK_BACKSPACE: return Key::Backspace;
    case SDLK_TAB: return Key::Tab;
    case SDLK_DELETE: return Key::Delete;
    case SDLK_INSERT: return Key::Insert;
    case SDLK_HOME: return Key::Home;
    case SDLK_END: return Key::End;
    case SDLK_PAGEUP: return Key::PageUp;
    case SDLK_PAGEDOWN: return Key::PageDown;
    case SDLK_LEFT: return Key::LeftArrow;
    case SDLK_RIGHT: return Key::RightArrow;
    case SDLK_UP: return Key::UpArrow;
    case SDLK_DOWN: return Key::DownArrow;
    case SDLK_LSHIFT: return Key::LeftShift;
    case SDLK_RSHIFT: return Key::RightShift;
    case SDLK_LCTRL: return Key::LeftControl;
    case SDLK_RCTRL: return Key::RightControl;
    case SDLK_LALT: return Key::LeftAlt;
    case SDLK_RALT: return Key::RightAlt;
    case SDLK_MINUS: return Key::Minus;
    case SDLK_EQUALS: return Key::Equals;
    case SDLK_PERIOD: return Key::Period;
    case SDLK_COMMA: return Key::Comma;
    case SDLK_SLASH: return Key::Slash;
    default: return Key::None;
  }
}

// Leaves `out` unset when it returns false, so check the result before reading it.
bool FromSdl(uint8_t b, GamepadButton& out) {
  switch (b) {
    case SDL_CONTROLLER_BUTTON_A: out = GamepadButton::A; return true;
    case SDL_CONTROLLER_BUTTON_B: out = GamepadButton::B; return true;
    case SDL_CONTROLLER_BUTTON_X: out = GamepadButton::X; return true;
    case SDL_CONTROLLER_BUTTON_Y: out = GamepadButton::Y; return true;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: out = GamepadButton::LeftShoulder; return true;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: out = GamepadButton::RightShoulder; return true;
    case SDL_CONTROLLER_BUTTON_BACK: out = GamepadButton::Back; return true;
    case SDL_CONTROLLER_BUTTON_START: out = GamepadButton::Start; return true;
    case SDL_CONTROLLER_BUTTON_LEFTSTICK: out = GamepadButton::LeftStick; return true;
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK: out = GamepadButton::RightStick; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: out = GamepadButton::DPadUp; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: out = GamepadButton::DPadDown; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: out = GamepadButton::DPadLeft; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: out = GamepadButton::DPadRight; return true;
    default: return false;
  }
}

// SDL numbers the middle button 2 and the right one 3, while the engine has right as 1 and middle
// as 2. Other buttons give -1, which the caller ignores.
int MouseButton(uint8_t b) {
  switch (b) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    default: return -1;
  }
}

}  // namespace

SdlInputSource::~SdlInputSource() {
  if (_controller) SDL_GameControllerClose(_controller);
}

// A non-zero width makes WindowToPixels use this size in place of the window's drawable size; 0, 0
// goes back to asking the window. With no window found, it stands for the window size too.
void SdlInputSource::SetDrawableSize(int width, int height) {
  _forcedWidth = width;
  _forcedHeight = height;
}

// Example: an 800x600 window with a 1600x1200 drawable. A mouse at (200, 150) scales to (400, 300)
// and flips to (400, 900). A normalised finger at (0.25, 0.25) gives the same point, without
// needing the window size.
Vec2 SdlInputSource::WindowToPixels(uint32_t windowId, float x, float y, bool normalised) {
  SDL_Window* window = windowId ? SDL_GetWindowFromID(windowId) : nullptr;
  // The event may carry no window id, or one that matches no window; the window with keyboard
  // focus, then mouse focus, is used instead.
  if (!window) window = SDL_GetKeyboardFocus();
  if (!window) window = SDL_GetMouseFocus();
  int ww = _forcedWidth, wh = _forcedHeight, dw = _forcedWidth, dh = _forcedHeight;
  if (window) {
    SDL_GetWindowSize(window, &ww, &wh);
    if (!_forcedWidth) SDL_GL_GetDrawableSize(window, &dw, &dh);
  }
  // Guards the divisions below. With no usable size the position passes through unscaled and
  // unflipped.
  if (ww <= 0 || wh <= 0 || dw <= 0 || dh <= 0) return {x, y};
  const float px = normalised ? x * float(dw) : x * float(dw) / float(ww);
  const float py = normalised ? y * float(dh) : y * float(dh) / float(wh);
  return {px, float(dh) - py};  // SDL counts rows from the top
}

// Only a finger down passes `create`; a motion or lift of an unknown finger gets -1 and is
// dropped, so it cannot start a touch. Example: two fingers get 0 and 1; if the first lifts and a
// third lands, it gets 2, because the map is not empty yet.
int SdlInputSource::FingerId(int64_t sdlFinger, bool create) {
  if (auto it = _fingerIds.find(sdlFinger); it != _fingerIds.end()) return it->second;
  if (!create) return -1;
  // Small ids, reused from 0 once every finger is up, as phone touch ids are.
  if (_fingerIds.empty()) _nextFinger = 0;
  return _fingerIds[sdlFinger] = _nextFinger++;
}

void SdlInputSource::HandleEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_KEYDOWN:
      // SDL repeats key down while a key is held; passing repeats on would press a key again after
      // ReleaseAll let it go.
      if (e.key.repeat) return;
      if (Key k = FromSdl(e.key.keysym.sym); k != Key::None) PressKey(k);
      return;
    case SDL_KEYUP:
      if (Key k = FromSdl(e.key.keysym.sym); k != Key::None) ReleaseKey(k);
      return;
    case SDL_TEXTINPUT:
      TypeText(e.text.text);
      return;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) return;  // fingers arrive as touches already
      SetMousePosition(WindowToPixels(e.motion.windowID, float(e.motion.x), float(e.motion.y), false));
      return;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID) return;
      // Set before the button is looked up, so a click lands where it happened even if no motion
      // event came first.
      SetMousePosition(WindowToPixels(e.button.windowID, float(e.button.x), float(e.button.y), false));
      const int b = MouseButton(e.button.button);
      if (b < 0) return;
      if (e.type == SDL_MOUSEBUTTONDOWN)
        PressMouse(b);
      else
        ReleaseMouse(b);
      return;
    }
    case SDL_MOUSEWHEEL:
      if (e.wheel.which == SDL_TOUCH_MOUSEID) return;
      Scroll({e.wheel.preciseX, e.wheel.preciseY});
      return;
    case SDL_FINGERDOWN:
      TouchDown(FingerId(e.tfinger.fingerId, true), WindowToPixels(e.tfinger.windowID, e.tfinger.x, e.tfinger.y, true));
      return;
    case SDL_FINGERMOTION:
      if (int id = FingerId(e.tfinger.fingerId, false); id >= 0)
        TouchMove(id, WindowToPixels(e.tfinger.windowID, e.tfinger.x, e.tfinger.y, true));
      return;
    case SDL_FINGERUP:
      if (int id = FingerId(e.tfinger.fingerId, false); id >= 0) {
        // Must come before TouchUp, because TouchMove ignores a lifted finger. It matters for a
        // tap not yet sampled, which is then reported at its final position.
        TouchMove(id, WindowToPixels(e.tfinger.windowID, e.tfinger.x, e.tfinger.y, true));
        TouchUp(id);
        _fingerIds.erase(e.tfinger.fingerId);
      }
      return;
    case SDL_WINDOWEVENT:
      // Keys held while the window loses focus would otherwise stay down for ever.
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) ReleaseAll();
      return;
    default:
      HandleController(e);
  }
}

void SdlInputSource::HandleController(const SDL_Event& e) {
  switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED:
      // The first controller stays in use; others are ignored while it is open.
      if (_controller) return;
      _controller = SDL_GameControllerOpen(e.cdevice.which);
      if (!_controller) {
        Log::Warning("Game controller could not be opened: ", SDL_GetError());
        return;
      }
      // The added event carries a device index, but the later events carry an instance id, so that
      // id is fetched here to match them.
      _controllerId = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(_controller));
      SetGamepadConnected(true);
      Log::Info("Game controller connected: ", SDL_GameControllerName(_controller) ? SDL_GameControllerName(_controller) : "unnamed");
      return;
    case SDL_CONTROLLERDEVICEREMOVED:
      if (!_controller || e.cdevice.which != _controllerId) return;
      SDL_GameControllerClose(_controller);
      _controller = nullptr;
      _controllerId = -1;
      // SetGamepadAxis marks the gamepad as connected, so SetGamepadConnected(false) has to come
      // after this loop.
      for (size_t i = 0; i < kGamepadAxisCount; ++i) SetGamepadAxis(static_cast<GamepadAxis>(i), 0);
      for (size_t i = 0; i < kGamepadButtonCount; ++i) ReleaseGamepad(static_cast<GamepadButton>(i));
      SetGamepadConnected(false);
      return;
    case SDL_CONTROLLERAXISMOTION: {
      if (e.caxis.which != _controllerId) return;
      // SDL sticks run from -32768 to 32767, so full negative comes out just below -1 and
      // SetGamepadAxis clamps it. Triggers start at 0 and stay within 0 to 1.
      const float v = float(e.caxis.value) / 32767.f;
      switch (e.caxis.axis) {
        case SDL_CONTROLLER_AXIS_LEFTX: SetGamepadAxis(GamepadAxis::LeftX, v); break;
        case SDL_CONTROLLER_AXIS_LEFTY: SetGamepadAxis(GamepadAxis::LeftY, -v); break;  // SDL: down positive
        case SDL_CONTROLLER_AXIS_RIGHTX: SetGamepadAxis(GamepadAxis::RightX, v); break;
        case SDL_CONTROLLER_AXIS_RIGHTY: SetGamepadAxis(GamepadAxis::RightY, -v); break;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT: SetGamepadAxis(GamepadAxis::LeftTrigger, v); break;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: SetGamepadAxis(GamepadAxis::RightTrigger, v); break;
        default: break;
      }
      return;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      GamepadButton b;
      // The id is tested first, and `b` is read below only if FromSdl filled it in.
      if (e.cbutton.which != _controllerId || !FromSdl(e.cbutton.button, b)) return;
      if (e.type == SDL_CONTROLLERBUTTONDOWN)
        PressGamepad(b);
      else
        ReleaseGamepad(b);
      return;
    }
    default:
      return;
  }
}

// The flag keeps repeated requests from reaching SDL. While SDL's video subsystem is not running,
// only the flag changes.
void SdlInputSource::SetTextInputWanted(bool wanted) {
  if (wanted == _textWanted) return;
  _textWanted = wanted;
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
  if (wanted)
    SDL_StartTextInput();
  else
    SDL_StopTextInput();
}

}  // namespace eng
