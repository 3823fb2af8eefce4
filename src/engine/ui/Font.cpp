/*
 * Loads TrueType files through stb_truetype, scales their metrics to the asked size and packs
 * rasterised glyphs into an atlas kept in memory. Glyph writes pixels and widens a range of
 * changed rows; Texture later creates the GPU copy or sends just those rows. BeginFrameAll belongs
 * before a frame's Glyph calls and UploadAll after them; UploadAll skips fonts that have no
 * texture yet. The UTF-8 helpers at the end need no font.
 */
#include "engine/ui/Font.h"

#include "engine/core/Log.h"
#include "engine/render/Renderer.h"

#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>

namespace eng {

struct Font::Impl {
  std::vector<unsigned char> data;
  // info keeps pointers into data, so the bytes must stay in place for as long as info is used.
  stbtt_fontinfo info{};
  int ascent = 0, descent = 0, lineGap = 0;
};

namespace {
std::string g_defaultPath = Font::kDefaultPath;
std::map<std::string, std::unique_ptr<Font>>& Fonts() {
  static std::map<std::string, std::unique_ptr<Font>> fonts;
  return fonts;
}
}  // namespace

Font& Font::Default() { return Get(g_defaultPath); }
void Font::SetDefaultPath(std::string path) { g_defaultPath = std::move(path); }

Font& Font::Get(const std::string& path) {
  auto& fonts = Fonts();
  auto it = fonts.find(path);
  // A font that failed to load is stored too, so its file is tried and reported once.
  if (it == fonts.end()) it = fonts.emplace(path, std::unique_ptr<Font>(new Font(path))).first;
  return *it->second;
}

void Font::BeginFrameAll() {
  for (auto& [path, font] : Fonts()) font->BeginFrame();
}

void Font::UploadAll() {
  for (auto& [path, font] : Fonts())
    if (font->_valid && font->_texture) font->Texture();
}

Font::Font(std::string path) : _path(std::move(path)), _impl(std::make_unique<Impl>()) {
  std::ifstream in(_path, std::ios::binary);
  if (in) _impl->data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  _valid = !_impl->data.empty() &&
           stbtt_InitFont(&_impl->info, _impl->data.data(), stbtt_GetFontOffsetForIndex(_impl->data.data(), 0)) != 0;
  if (!_valid) {
    Log::Error("Font '", _path, "' could not be loaded; texts using it are not drawn");
    return;
  }
  stbtt_GetFontVMetrics(&_impl->info, &_impl->ascent, &_impl->descent, &_impl->lineGap);
  ResetAtlas();
}

Font::~Font() {
  // The id means something only to the renderer that made it. Comparing with Current first avoids
  // reading Serial through a pointer to a renderer that is gone.
  if (_texture && _renderer && Renderer::Current() == _renderer && _renderer->Serial() == _rendererSerial)
    _renderer->DestroyTexture(_texture);
}

float Font::Ascent(float size) const {
  if (!_valid) return size * 0.8f;
  // The scale is size / (ascent - descent) in font units: with 1600 and -400 at size 20 it is
  // 0.01, giving an ascent of 16 and a descent of -4.
  return float(_impl->ascent) * stbtt_ScaleForPixelHeight(&_impl->info, size);
}

float Font::Descent(float size) const {
  if (!_valid) return -size * 0.2f;
  return float(_impl->descent) * stbtt_ScaleForPixelHeight(&_impl->info, size);
}

float Font::LineHeight(float size) const {
  if (!_valid) return size * 1.15f;
  return float(_impl->ascent - _impl->descent + _impl->lineGap) * stbtt_ScaleForPixelHeight(&_impl->info, size);
}

float Font::Advance(uint32_t cp, float size) const {
  if (!_valid) return size * 0.5f;
  int advance = 0, lsb = 0;
  stbtt_GetCodepointHMetrics(&_impl->info, int(cp), &advance, &lsb);
  return float(advance) * stbtt_ScaleForPixelHeight(&_impl->info, size);
}

float Font::Kerning(uint32_t left, uint32_t right, float size) const {
  if (!_valid) return 0;
  return float(stbtt_GetCodepointKernAdvance(&_impl->info, int(left), int(right))) *
         stbtt_ScaleForPixelHeight(&_impl->info, size);
}

bool Font::HasGlyph(uint32_t cp) const { return _valid && stbtt_FindGlyphIndex(&_impl->info, int(cp)) != 0; }

void Font::ResetAtlas() {
  _atlas.assign(size_t(kAtlasSize) * kAtlasSize * 4, 0);
  // Texels are white with zero alpha and Glyph writes alpha alone, so vertex colours can tint the
  // text and filtered edges do not darken.
  for (size_t i = 0; i < _atlas.size(); i += 4) _atlas[i] = _atlas[i + 1] = _atlas[i + 2] = 255;
  _glyphs.clear();
  _shelfX = _shelfY = 1;
  _shelfHeight = 0;
  _full = false;
  _dirtyY0 = 0;
  _dirtyY1 = kAtlasSize;
}

void Font::BeginFrame() {
  // Emptying the atlas in mid-frame would reuse space that quads already handed out still point
  // to.
  if (_valid && _full) ResetAtlas();
}

bool Font::Glyph(uint32_t cp, int pixelSize, GlyphQuad& out) {
  if (!_valid || pixelSize <= 0) return false;
  // The size fills the low 16 bits and is capped so it cannot reach the code point: 65 at 20
  // pixels gives 65 * 65536 + 20 = 4259860.
  const uint64_t key = (uint64_t(cp) << 16) | uint64_t(std::min(pixelSize, 0xFFFF));
  if (auto it = _glyphs.find(key); it != _glyphs.end()) {
    out = it->second.quad;
    return !it->second.blank;
  }
  const float scale = stbtt_ScaleForPixelHeight(&_impl->info, float(pixelSize));
  int x0, y0, x1, y1;
  stbtt_GetCodepointBitmapBox(&_impl->info, int(cp), scale, scale, &x0, &y0, &x1, &y1);
  const int w = x1 - x0, h = y1 - y0;
  if (w <= 0 || h <= 0) {
    _glyphs[key] = {{}, true};
    return false;
  }
  // Shelf packing with a pixel of padding so neighbours never bleed under linear filtering.
  if (_shelfX + w + 1 > kAtlasSize) {
    // A glyph 30 pixels wide at _shelfX 1000 would need 1031 columns, so it starts a new shelf
    // above the tallest glyph of this one.
    _shelfX = 1;
    _shelfY += _shelfHeight + 1;
    _shelfHeight = 0;
  }
  if (w + 2 > kAtlasSize || _shelfY + h + 1 > kAtlasSize) {
    // Nothing is cached for this glyph, so it is tried again after BeginFrame has emptied the
    // atlas. Glyphs already cached are still returned until then.
    _full = true;
    return false;
  }
  std::vector<unsigned char> bitmap(size_t(w) * size_t(h));
  stbtt_MakeCodepointBitmap(&_impl->info, bitmap.data(), w, h, w, scale, scale, int(cp));
  // stb rows run top to bottom; the atlas stores rows bottom to top.
  for (int row = 0; row < h; ++row) {
    // With h 10 and _shelfY 1, stb row 0 lands in atlas row 10 and stb row 9 in atlas row 1.
    const int atlasRow = _shelfY + (h - 1 - row);
    for (int col = 0; col < w; ++col)
      _atlas[(size_t(atlasRow) * kAtlasSize + size_t(_shelfX + col)) * 4 + 3] = bitmap[size_t(row) * size_t(w) + size_t(col)];
  }
  const float inv = 1.f / float(kAtlasSize);
  GlyphQuad q;
  q.x0 = float(x0);
  q.x1 = float(x1);
  q.y0 = float(-y1);  // stb's y grows downwards from the baseline
  q.y1 = float(-y0);
  q.u0 = float(_shelfX) * inv;
  q.u1 = float(_shelfX + w) * inv;
  q.v0 = float(_shelfY) * inv;
  q.v1 = float(_shelfY + h) * inv;
  // An empty range is replaced, not widened: after an upload both ends are 0, and min would pull
  // in all rows from 0 up.
  if (_dirtyY1 <= _dirtyY0) {
    _dirtyY0 = _shelfY;
    _dirtyY1 = _shelfY + h;
  } else {
    _dirtyY0 = std::min(_dirtyY0, _shelfY);
    _dirtyY1 = std::max(_dirtyY1, _shelfY + h);
  }
  _shelfX += w + 1;
  _shelfHeight = std::max(_shelfHeight, h);
  _glyphs[key] = {q, false};
  out = q;
  return true;
}

TextureId Font::Texture() {
  Renderer* r = Renderer::Current();
  if (!_valid || !r) return 0;
  if (r != _renderer || r->Serial() != _rendererSerial || !_texture) {
    _renderer = r;
    _rendererSerial = r->Serial();
    _texture = r->CreateTexture(kAtlasSize, kAtlasSize, _atlas.data(), true);
    _dirtyY0 = _dirtyY1 = 0;
    return _texture;
  }
  if (_dirtyY1 > _dirtyY0) {
    r->UpdateTexture(_texture, 0, _dirtyY0, kAtlasSize, _dirtyY1 - _dirtyY0, _atlas.data() + size_t(_dirtyY0) * kAtlasSize * 4);
    _dirtyY0 = _dirtyY1 = 0;
  }
  return _texture;
}

// i must be below s.size(). It moves on by at least one byte, which lets callers loop to the end.
uint32_t DecodeUtf8(std::string_view s, size_t& i) {
  const auto byte = [&](size_t k) { return uint8_t(s[k]); };
  const uint8_t b0 = byte(i);
  auto continuation = [&](size_t k) { return k < s.size() && (byte(k) & 0xC0) == 0x80; };
  if (b0 < 0x80) {
    ++i;
    return b0;
  }
  int extra = (b0 & 0xE0) == 0xC0 ? 1 : (b0 & 0xF0) == 0xE0 ? 2 : (b0 & 0xF8) == 0xF0 ? 3 : -1;
  if (extra < 0) {
    ++i;
    return 0xFFFD;
  }
  // The continuation bytes are checked before i moves, so a cut-off sequence gives up just its
  // first byte and decoding resumes at the next one.
  for (int k = 1; k <= extra; ++k)
    if (!continuation(i + size_t(k))) {
      ++i;
      return 0xFFFD;
    }
  // The mask keeps the payload bits of the first byte: 0x1F, 0x0F or 0x07 for 1, 2 or 3 extra
  // bytes. For E2 82 AC the value goes 0x2, 0x82, 0x20AC.
  uint32_t cp = b0 & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) cp = (cp << 6) | (byte(i + size_t(k)) & 0x3F);
  i += size_t(extra) + 1;
  return cp;
}

void AppendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += char(cp);
  } else if (cp < 0x800) {
    out += char(0xC0 | (cp >> 6));
    out += char(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += char(0xE0 | (cp >> 12));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  } else {
    out += char(0xF0 | (cp >> 18));
    out += char(0x80 | ((cp >> 12) & 0x3F));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  }
}

size_t Utf8Length(std::string_view s) {
  size_t n = 0;
  for (size_t i = 0; i < s.size(); ++n) DecodeUtf8(s, i);
  return n;
}

}  // namespace eng
