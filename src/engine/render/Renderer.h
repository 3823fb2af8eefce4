// Rendering: the backend interface, shared by the OpenGL backend (a window) and the null backend
// (headless runs and tests).
//
// The scene side lives in components (Camera, Light, MeshRenderer, DecalRenderer,
// ParticleSystem, TrailRenderer, SpellIndicator) that keep all their state themselves, so game
// logic behaves the same with either backend. Once per frame the RenderSystem gathers them into a
// RenderQueue and hands it to the current backend, which draws the 3D scene, then the 2D overlay
// (filled by the UI during the frame), then presents.
//
// One backend is current per process (Renderer::Current()); the app creates it at start:
//   auto renderer = headless ? NullRenderer::Create(w, h) : GLRenderer::Create(window);
//   Renderer::SetCurrent(renderer.get());
// Main thread only.
#pragma once

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/render/Draw2D.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class Mesh;
struct RenderQueue;

// What the backend did in the last drawn frame. Both backends count the same way: one per
// draw call they issue (or, for the null backend, would issue).
struct FrameStats {
  int drawCalls = 0;
  int triangles = 0;
  int meshItems = 0;      // mesh renderers drawn (after visibility and culling)
  int decals = 0;         // decal quads drawn
  int decalDrawCalls = 0;
  int particles = 0;      // live particles drawn
  int shadowDrawCalls = 0;
  int overlayQuads = 0;
  int overlayDrawCalls = 0;
};

class Renderer {
 public:
  virtual ~Renderer();

  // The backend in use, or null before the app made one.
  static Renderer* Current();
  static void SetCurrent(Renderer* renderer);

  // Unique per renderer made in this process; caches of backend ids compare it.
  uint64_t Serial() const { return _serial; }

  virtual const char* BackendName() const = 0;
  // True for the null backend: nothing reaches a screen.
  virtual bool Headless() const = 0;

  // Drawable size in pixels. The overlay uses the same pixels (origin bottom-left).
  virtual int Width() const = 0;
  virtual int Height() const = 0;

  // Textures: RGBA8 pixels, rows bottom to top (as GL reads them). `smooth` picks linear
  // filtering; otherwise nearest (pixel fonts, atlases with hard edges). Id 0 is plain white
  // and always exists; CreateTexture never returns it.
  virtual TextureId CreateTexture(int width, int height, const uint8_t* rgba, bool smooth) = 0;
  // Replaces a rectangle of an existing texture (glyph atlases grow this way).
  virtual void UpdateTexture(TextureId id, int x, int y, int width, int height, const uint8_t* rgba) = 0;
  virtual void DestroyTexture(TextureId id) = 0;
  // False when the id names no live texture.
  virtual bool TextureSize(TextureId id, int& width, int& height) const = 0;
  // Loads a PNG (or any format stb_image reads). A missing or bad file is logged with its path
  // and gives 0 (plain white), so the material falls back to its colour.
  TextureId LoadTexture(const std::string& path, bool smooth = true);

  // The 2D overlay of this frame, drawn on top of the 3D scene in order. The UI fills it during
  // the frame (or from OnBuildOverlay, raised by the RenderSystem just before drawing it); it is
  // cleared once drawn.
  DrawList2D& Overlay() { return _overlay; }
  Event<DrawList2D&> OnBuildOverlay;
  // The overlay as drawn in the last frame (tests and the null backend read it).
  const DrawList2D& LastOverlay() const { return _lastOverlay; }

  // The sun's shadow map, switchable at run time (the "Shadows" setting).
  void SetShadowsEnabled(bool enabled) { _shadowsEnabled = enabled; }
  bool ShadowsEnabled() const { return _shadowsEnabled; }

  // Draws one frame: the queue's 3D scene, then the overlay. Does not present. The queue's
  // contents are kept as LastQueue(); `queue` is handed back holding the previous frame's (so
  // its buffers are reused without copying).
  void RenderFrame(RenderQueue& queue);
  // Shows the drawn frame (swaps buffers in a window).
  virtual void Present() = 0;
  // Writes the last drawn frame as a PNG. False (logged) when the file cannot be written or the
  // backend has no pixels (the null backend refuses every screenshot).
  virtual bool SaveScreenshot(const std::string& path) = 0;
  // Reads back the last drawn frame as RGBA8, rows top to bottom. Empty for the null backend.
  virtual std::vector<uint8_t> ReadPixels() = 0;

  const FrameStats& LastFrameStats() const { return _stats; }
  // The queue of the last drawn frame (kept by every backend, so tests can inspect it).
  const RenderQueue& LastQueue() const { return *_lastQueue; }

  // Called by Mesh when it is destroyed, so that GPU copies are released.
  virtual void ForgetMesh(uint64_t meshId) = 0;

 protected:
  Renderer();
  virtual void DrawScene(const RenderQueue& queue, FrameStats& stats) = 0;
  virtual void DrawOverlay(const DrawList2D& overlay, FrameStats& stats) = 0;

  bool _shadowsEnabled = true;

 private:
  uint64_t _serial;
  DrawList2D _overlay;
  DrawList2D _lastOverlay;
  FrameStats _stats;
  std::unique_ptr<RenderQueue> _lastQueue;
};

}  // namespace eng
