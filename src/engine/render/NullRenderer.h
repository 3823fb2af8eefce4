// The headless backend: draws nothing, but keeps what a real backend would have been given
// (textures as sizes, each frame's queue and overlay) and counts draw calls exactly as the
// OpenGL backend issues them, so tests and benchmarks read the same figures without a window.
#pragma once

#include "engine/render/DrawPlan.h"
#include "engine/render/Renderer.h"

#include <unordered_map>

namespace eng {

class NullRenderer final : public Renderer {
 public:
  NullRenderer(int width = 1280, int height = 720);
  ~NullRenderer() override;

  const char* BackendName() const override { return "null"; }
  bool Headless() const override { return true; }
  int Width() const override { return _width; }
  int Height() const override { return _height; }
  void SetScreenSize(int width, int height);

  TextureId CreateTexture(int width, int height, const uint8_t* rgba, bool smooth) override;
  void UpdateTexture(TextureId id, int x, int y, int width, int height, const uint8_t* rgba) override;
  void DestroyTexture(TextureId id) override;
  bool TextureSize(TextureId id, int& width, int& height) const override;
  size_t TextureCount() const { return _textures.size(); }

  void Present() override { ++_presented; }
  int PresentedFrames() const { return _presented; }
  bool SaveScreenshot(const std::string& path) override;
  std::vector<uint8_t> ReadPixels() override { return {}; }
  void ForgetMesh(uint64_t) override {}

 protected:
  void DrawScene(const RenderQueue& queue, FrameStats& stats) override;
  void DrawOverlay(const DrawList2D& overlay, FrameStats& stats) override;

 private:
  struct TextureInfo {
    int width, height;
    bool smooth;
  };
  int _width, _height;
  int _presented = 0;
  TextureId _nextTexture = 1;
  std::unordered_map<TextureId, TextureInfo> _textures;
  DrawPlan::Scratch _scratch;
};

}  // namespace eng
