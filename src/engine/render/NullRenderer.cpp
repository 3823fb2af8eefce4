/*
 * Stands in for a drawing backend by keeping texture sizes and counting draws. Texture calls check
 * their arguments against the stored sizes and log errors, while pixel data is ignored. Scene and
 * overlay go to DrawPlan, which fills the frame's statistics and reuses one scratch buffer for
 * both.
 */
#include "engine/render/NullRenderer.h"

#include "engine/core/Log.h"
#include "engine/render/DrawPlan.h"
#include "engine/render/RenderQueue.h"

namespace eng {

NullRenderer::NullRenderer(int width, int height) : _width(width), _height(height) {}

NullRenderer::~NullRenderer() = default;

void NullRenderer::SetScreenSize(int width, int height) {
  _width = width;
  _height = height;
}

TextureId NullRenderer::CreateTexture(int width, int height, const uint8_t*, bool smooth) {
  if (width <= 0 || height <= 0) {
    Log::Error("CreateTexture: bad size ", width, "x", height);
    return 0;
  }
  // Ids count up from 1 and are not reused after DestroyTexture; 0 is left to mean failure or the
  // built-in texture.
  const TextureId id = _nextTexture++;
  _textures[id] = {width, height, smooth};
  return id;
}

void NullRenderer::UpdateTexture(TextureId id, int x, int y, int width, int height, const uint8_t*) {
  auto it = _textures.find(id);
  if (it == _textures.end()) {
    Log::Error("UpdateTexture: no texture ", id);
    return;
  }
  // Only reports the bad rectangle; there are no pixels to protect. In a texture 64 wide, x = 60
  // with width 8 ends at 68 and is logged.
  if (x < 0 || y < 0 || x + width > it->second.width || y + height > it->second.height)
    Log::Error("UpdateTexture: rectangle outside texture ", id);
}

void NullRenderer::DestroyTexture(TextureId id) { _textures.erase(id); }

bool NullRenderer::TextureSize(TextureId id, int& width, int& height) const {
  // Id 0 is never in the map, yet it counts as a valid 1 x 1 texture.
  if (id == 0) {
    width = height = 1;
    return true;
  }
  auto it = _textures.find(id);
  if (it == _textures.end()) return false;
  width = it->second.width;
  height = it->second.height;
  return true;
}

bool NullRenderer::SaveScreenshot(const std::string& path) {
  // No pixels exist headless; an all-black file would pass for a picture of the game.
  Log::Error("No screenshot '", path, "': the null renderer draws no pixels (open a window, e.g. under xvfb-run)");
  return false;
}

void NullRenderer::DrawScene(const RenderQueue& queue, FrameStats& stats) { DrawPlan::CountScene(queue, _shadowsEnabled, stats, _scratch); }

void NullRenderer::DrawOverlay(const DrawList2D& overlay, FrameStats& stats) { DrawPlan::CountOverlay(overlay, stats, _scratch); }

}  // namespace eng
