/*
 * Drains SDL's event queue once per frame and keeps its game controller subsystem open while the
 * object lives.
 */
#include "WindowEvents.h"

#include "engine/input/Input.h"

#include <SDL.h>

namespace keepfall {

WindowEvents::WindowEvents(bool forwardInput) : _forwardInput(forwardInput) { SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER); }

WindowEvents::~WindowEvents() { SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER); }

void WindowEvents::FrameStart() {
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    // Handled before the forwarding test, so closing works during a replay too.
    if (event.type == SDL_QUIT) eng::Engine::Instance().Quit();
    if (_forwardInput) eng::Input::HandleSdlEvent(event);
  }
}

}  // namespace keepfall
