// Draws the scene each frame: gathers the enabled cameras, the sun, the point lights nearest the
// view, mesh renderers (with their light-probe samples), decals, spell indicators, particles and
// trails into a RenderQueue, has the current renderer draw it and
// the 2D overlay on top, and presents. The app adds one after creating the renderer:
//   RenderSystem render;  Engine::Instance().AddSystem(&render);
#pragma once

#include "engine/core/Engine.h"
#include "engine/render/RenderQueue.h"

#include <string>

namespace eng {

class Renderer;

class RenderSystem final : public EngineSystem {
 public:
  // Draws with `renderer`, or with Renderer::Current() when null.
  explicit RenderSystem(Renderer* renderer = nullptr) : _renderer(renderer) {}

  void Draw() override;

  // Writes a PNG of the next drawn frame. The result is logged; Screenshot*() tell it.
  void RequestScreenshot(std::string path) { _screenshotPath = std::move(path); }
  bool ScreenshotPending() const { return !_screenshotPath.empty(); }
  bool LastScreenshotOk() const { return _lastScreenshotOk; }

  // Gathers the scene into `out` (cleared first). Public for tests and benchmarks.
  static void BuildQueue(RenderQueue& out);

 private:
  Renderer* Target() const;
  Renderer* _renderer;
  RenderQueue _queue;
  std::string _screenshotPath;
  bool _lastScreenshotOk = false;
};

}  // namespace eng
