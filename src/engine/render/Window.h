// The desktop window and its OpenGL 3.3 core context, through SDL2. Events are not read here
// (the input layer polls SDL); the window only shows frames and reports its drawable size.
#pragma once

#include <memory>
#include <string>

struct SDL_Window;

namespace eng {

class Window {
 public:
  struct Options {
    std::string title;
    int width = 540;   // a phone held upright
    int height = 960;
    bool vsync = true;
    bool hidden = false;  // tests and screenshots need no visible window
    bool resizable = true;
  };

  // Null, with `error` saying why and suggesting --headless, when no window can be opened (no
  // display, no OpenGL 3.3).
  static std::unique_ptr<Window> Open(const Options& options, std::string& error);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  void Swap();
  int DrawableWidth() const;
  int DrawableHeight() const;
  SDL_Window* Handle() const { return _window; }

 private:
  Window() = default;
  SDL_Window* _window = nullptr;
  void* _context = nullptr;
};

}  // namespace eng
