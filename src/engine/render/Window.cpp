/*
 * Opens an SDL window with an OpenGL context and ties both to the lifetime of one object. Open
 * starts SDL's video system, sets the context attributes, then creates the window and the context
 * in that order, and reports a failure through its error text and a null result. Later calls use
 * the handles it stored.
 */
#include "engine/render/Window.h"

#include <SDL2/SDL.h>

namespace eng {

namespace {
std::string Headless(const std::string& why) { return why + "; run with --headless to play without a window"; }
}  // namespace

std::unique_ptr<Window> Window::Open(const Options& options, std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = Headless(std::string("Could not open a window (") + SDL_GetError() + ")");
    return nullptr;
  }
#ifdef __EMSCRIPTEN__
  // WebGL 2.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
#else
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
#endif
  // These, like the version and profile, are requests SDL reads when it creates the window and the
  // context, so they must be set before both.
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.hidden) flags |= SDL_WINDOW_HIDDEN;
  if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
  // Plain new, since std::make_unique cannot reach the private constructor.
  std::unique_ptr<Window> w(new Window());
  w->_window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                                options.height, flags);
  if (!w->_window) {
    error = Headless(std::string("Could not open a window (") + SDL_GetError() + ")");
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  w->_context = SDL_GL_CreateContext(w->_window);
  if (!w->_context) {
    error = Headless(std::string("Could not create an OpenGL 3.3 context (") + SDL_GetError() + ")");
    return nullptr;  // the destructor closes the window
  }
  SDL_GL_MakeCurrent(w->_window, w->_context);
  // The swap interval applies to the current context, so this must follow SDL_GL_MakeCurrent.
  SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);
  return w;
}

Window::~Window() {
  // The context goes before the window it draws to; it is null when its creation failed.
  if (_context) SDL_GL_DeleteContext(_context);
  if (_window) SDL_DestroyWindow(_window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void Window::Swap() { SDL_GL_SwapWindow(_window); }

int Window::DrawableWidth() const {
  int w = 0, h = 0;
  // Asks for pixels, not window units: with high DPI a 540 wide window may be 1080 pixels wide.
  SDL_GL_GetDrawableSize(_window, &w, &h);
  return w;
}

int Window::DrawableHeight() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(_window, &w, &h);
  return h;
}

}  // namespace eng
