// A TrueType font (stb_truetype) with its glyph atlas. Metrics are exact at any size; glyph
// pictures are rasterised on first use at the pixel size they are drawn at and kept in one
// atlas texture per font, uploaded to the current renderer when it changes. A full atlas is
// emptied at the start of the next frame's drawing and refilled with what that frame needs.
// The default font is DejaVu Sans from the system's font folder; a missing font is reported
// once by name, and text then lays out with rough metrics and draws nothing.
#pragma once

#include "engine/render/Draw2D.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace eng {

class Renderer;

class Font {
 public:
  static constexpr const char* kDefaultPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

  // The default font (path overridable, e.g. from content configuration).
  static Font& Default();
  static void SetDefaultPath(std::string path);
  // A font by file path, loaded once.
  static Font& Get(const std::string& path);

  bool Valid() const { return _valid; }
  const std::string& Path() const { return _path; }

  // Metrics in the units of `size` (the font size: ascent minus descent equals it).
  float Ascent(float size) const;
  float Descent(float size) const;  // negative
  float LineHeight(float size) const;
  float Advance(uint32_t codepoint, float size) const;
  float Kerning(uint32_t left, uint32_t right, float size) const;
  bool HasGlyph(uint32_t codepoint) const;

  struct GlyphQuad {
    float x0, y0, x1, y1;  // raster pixels from the pen on the baseline, y up
    float u0, v0, u1, v1;
  };
  // The picture of a glyph at an integer pixel size, rasterised into the atlas if needed. False
  // for blank glyphs (spaces) and when the atlas is full for this frame.
  bool Glyph(uint32_t codepoint, int pixelSize, GlyphQuad& out);
  // The atlas texture on the current renderer, with pending glyphs uploaded; 0 without one.
  TextureId Texture();
  // Start of a frame's drawing: empties a full atlas.
  void BeginFrame();
  static void BeginFrameAll();
  // Uploads what every font rasterised since its last upload.
  static void UploadAll();
  size_t CachedGlyphs() const { return _glyphs.size(); }

  ~Font();

 private:
  explicit Font(std::string path);
  struct Impl;
  struct CachedGlyph {
    GlyphQuad quad;
    bool blank;
  };
  void ResetAtlas();

  std::string _path;
  bool _valid = false;
  std::unique_ptr<Impl> _impl;
  std::unordered_map<uint64_t, CachedGlyph> _glyphs;
  static constexpr int kAtlasSize = 1024;
  std::vector<uint8_t> _atlas;  // RGBA8, rows bottom to top
  int _shelfX = 1, _shelfY = 1, _shelfHeight = 0;
  bool _full = false;
  int _dirtyY0 = 0, _dirtyY1 = 0;  // rows to upload
  Renderer* _renderer = nullptr;
  uint64_t _rendererSerial = 0;  // a new renderer may reuse a freed one's address
  TextureId _texture = 0;
};

// UTF-8 decoding for layout and editing: the code point at `i` and the index after it.
// Malformed bytes decode as U+FFFD one byte at a time.
uint32_t DecodeUtf8(std::string_view s, size_t& i);
void AppendUtf8(std::string& out, uint32_t codepoint);
size_t Utf8Length(std::string_view s);

}  // namespace eng
