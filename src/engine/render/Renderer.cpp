/*
 * Keeps the process-wide current renderer and runs the backend-independent part of a frame around
 * the virtual DrawScene and DrawOverlay.
 */
#include "engine/render/Renderer.h"

#include "engine/core/Log.h"
#include "engine/render/RenderQueue.h"

#include "engine/render/ImageFile.h"

namespace eng {

namespace {
Renderer* g_current = nullptr;
}

Renderer::Renderer() : _lastQueue(std::make_unique<RenderQueue>()) {
  // Starts at 1, so a cache that begins at 0 matches no renderer.
  static uint64_t next = 1;
  _serial = next++;
}

Renderer::~Renderer() {
  if (g_current == this) g_current = nullptr;
}

Renderer* Renderer::Current() { return g_current; }
void Renderer::SetCurrent(Renderer* renderer) { g_current = renderer; }

TextureId Renderer::LoadTexture(const std::string& path, bool smooth) {
  int w = 0, h = 0;
  std::vector<uint8_t> pixels;
  std::string error;
  if (!ImageFile::Load(path, w, h, pixels, error)) {
    Log::Error("Texture '", path, "' could not be loaded (", error, "); using a plain material");
    return 0;
  }
  return CreateTexture(w, h, pixels.data(), smooth);
}

void Renderer::RenderFrame(RenderQueue& queue) {
  OnBuildOverlay.Invoke(_overlay);
  FrameStats stats;
  DrawScene(queue, stats);
  DrawOverlay(_overlay, stats);
  // Published only now, so LastFrameStats() gives the previous frame while drawing.
  _stats = stats;
  std::swap(*_lastQueue, queue);
  std::swap(_lastOverlay, _overlay);
  // After the swap this holds the previous frame's overlay, so clearing it leaves LastOverlay()
  // intact.
  _overlay.Clear();
}

}  // namespace eng
