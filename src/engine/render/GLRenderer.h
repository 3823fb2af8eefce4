// The OpenGL 3.3 core backend (through libepoxy), drawing into a Window. Frame: shadow map of
// the sun (when on), then per camera: opaque meshes instanced by mesh and material (lit by the
// sun, ambient and the nearest point lights, or by their light-probe sample), ground
// batches (decals, indicators), particles and trails, transparent meshes back to front; then the
// 2D overlay. A shader that fails to build is logged with its name and the plain fallback is used.
// In the browser the same calls run on WebGL 2 (OpenGL ES 3.0), with the shaders' ES version line.
#pragma once

#include "engine/render/DrawPlan.h"
#include "engine/render/Renderer.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>

namespace eng {

class Window;

class GLRenderer final : public Renderer {
 public:
  struct Options {
    int shadowMapSize = 2048;
    // Replacement fragment sources by program name ("lit", "shadow", "batch", "overlay"), for
    // shader work and for tests of the fallback.
    std::map<std::string, std::string> fragmentOverrides;
  };

  // Null (logged) when the context lacks OpenGL 3.3 or the interface's program cannot be built.
  // The scene's programs and the shadow map are made with the first frame that has a camera.
  static std::unique_ptr<GLRenderer> Create(Window& window, const Options& options);
  static std::unique_ptr<GLRenderer> Create(Window& window) { return Create(window, Options{}); }
  ~GLRenderer() override;

  const char* BackendName() const override { return "opengl"; }
  bool Headless() const override { return false; }
  int Width() const override;
  int Height() const override;

  TextureId CreateTexture(int width, int height, const uint8_t* rgba, bool smooth) override;
  void UpdateTexture(TextureId id, int x, int y, int width, int height, const uint8_t* rgba) override;
  void DestroyTexture(TextureId id) override;
  bool TextureSize(TextureId id, int& width, int& height) const override;

  void Present() override;
  bool SaveScreenshot(const std::string& path) override;
  std::vector<uint8_t> ReadPixels() override;
  void ForgetMesh(uint64_t meshId) override;

  // True when the lit program failed and meshes are drawn in plain colour (known from the first
  // frame with a camera).
  bool UsingFallbackShader() const { return _litFailed; }

 protected:
  void DrawScene(const RenderQueue& queue, FrameStats& stats) override;
  void DrawOverlay(const DrawList2D& overlay, FrameStats& stats) override;

 private:
  struct Program;
  struct GpuMesh;
  struct TextureInfo {
    unsigned id;
    int width, height;
  };

  explicit GLRenderer(Window& window);
  bool Init(const Options& options);
  bool PrepareScene();
  GpuMesh* Upload(const Mesh& mesh);
  unsigned GlTexture(TextureId id);
  void DrawShadowMap(const RenderQueue& queue, const Mat4& lightViewProjection, FrameStats& stats);
  void DrawCamera(const RenderQueue& queue, size_t cameraIndex, bool shadows, const Mat4& lightViewProjection,
                  FrameStats& stats);
  void SetPointLights(const RenderQueue& queue);
  void DrawBatches(const RenderQueue& queue, const Mat4& viewProjection, bool ground, FrameStats& stats);
  void DrawGroup(const Program& program, const Mesh& mesh, int submesh, size_t instanceOffset, size_t count,
                 FrameStats& stats);

  Window& _window;
  std::unique_ptr<Program> _lit, _shadow, _batch, _overlay;
  bool _litFailed = false;
  Options _options;  // the fragment overrides, for the programs built later
  bool _scenePrepared = false;
  std::unordered_map<uint64_t, std::unique_ptr<GpuMesh>> _meshes;
  std::unordered_map<TextureId, TextureInfo> _textures;
  std::set<TextureId> _warnedTextures;
  TextureId _nextTexture = 1;
  unsigned _instanceBuffer = 0;
  unsigned _batchVao = 0, _batchVbo = 0, _batchEbo = 0;
  unsigned _overlayVao = 0, _overlayVbo = 0, _overlayEbo = 0;
  unsigned _shadowFbo = 0, _shadowTexture = 0;
  int _shadowSize = 2048;
  std::vector<float> _instanceData;
  DrawPlan::Scratch _plan;  // grouping buffers kept between frames
};

}  // namespace eng
