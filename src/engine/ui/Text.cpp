/*
 * Lays out a label's text and turns it into textured quads. LayoutInto() measures the code points,
 * wraps them into line ranges, then places lines and glyphs in the rectangle's local units; each
 * glyph keeps its byte offset in the source text. Populate() draws from that layout, and the
 * preferred sizes run the same layout on a temporary Text with truncation off.
 */
#include "engine/ui/Text.h"

#include "engine/ui/Font.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

struct Measured {
  uint32_t cp;
  size_t byte;
  float advance;  // including kerning with the previous glyph of the line
};

bool IsSpace(uint32_t cp) { return cp == ' ' || cp == '\t'; }

}  // namespace

Font& Text::GetFont() const { return _font.empty() ? Font::Default() : Font::Get(_font); }

Text::Layout Text::LayoutText(const std::string& text, const UIRect& rect) const {
  Layout out;
  LayoutInto(text, rect, out);
  return out;
}

void Text::LayoutInto(const std::string& text, const UIRect& rect, Layout& out) const {
  out.lines.clear();
  out.glyphs.clear();
  const Font& font = GetFont();
  const float size = float(std::max(1, _fontSize));
  out.lineHeight = font.LineHeight(size) * _lineSpacing;
  const bool wrap = _horizontalOverflow == HorizontalWrap::Wrap && rect.Size().x > 0;
  const float maxWidth = rect.Size().x;

  // Scratch kept between calls (the UI runs on the main thread only), so that a label whose
  // text changes every frame lays out without allocating.
  struct Paragraph {
    size_t begin, end;  // glyphs [begin, end) of `measured`
    size_t byteEnd;     // where its text ends (the newline or the end of the text)
  };
  struct Range {
    // Points into `paragraphs`, which must not grow once wrapping has begun.
    const Paragraph* p;
    size_t begin, end;
    size_t byteEnd;
  };
  static thread_local std::vector<Measured> measured;
  static thread_local std::vector<Paragraph> paragraphs;
  static thread_local std::vector<Range> ranges;
  measured.clear();
  paragraphs.clear();
  ranges.clear();

  // 1. Code points with advances, split at explicit newlines into paragraphs.
  paragraphs.push_back({0, 0, 0});
  for (size_t i = 0; i < text.size();) {
    const size_t at = i;
    const uint32_t cp = DecodeUtf8(text, i);
    if (cp == '\n') {
      paragraphs.back().byteEnd = at;
      paragraphs.push_back({measured.size(), measured.size(), 0});
      continue;
    }
    // Dropped without a glyph, so "\r\n" breaks the line once.
    if (cp == '\r') continue;
    Paragraph& p = paragraphs.back();
    // The first glyph of a paragraph has no predecessor to kern with; `measured` may even be empty
    // there.
    const float kern = p.end == p.begin ? 0.f : font.Kerning(measured.back().cp, cp, size);
    measured.push_back({cp, at, font.Advance(cp, size) + kern});
    p.end = measured.size();
  }
  paragraphs.back().byteEnd = text.size();

  // 2. Greedy word wrap within each paragraph: [begin, end) ranges of glyphs per line.
  const auto& m = measured;
  for (const Paragraph& p : paragraphs) {
    size_t begin = p.begin;
    while (true) {
      if (!wrap) {
        ranges.push_back({&p, begin, p.end, p.byteEnd});
        break;
      }
      float width = 0;
      size_t i = begin, lastBreak = begin;
      bool broke = false;
      for (; i < p.end; ++i) {
        if (IsSpace(m[i].cp)) lastBreak = i;
        // Spaces never overflow a line, and the first glyph is accepted at any width, so each line
        // takes at least one glyph and the loop advances.
        if (!IsSpace(m[i].cp) && width + m[i].advance > maxWidth + 1e-3f && i > begin) {
          broke = true;
          break;
        }
        width += m[i].advance;
      }
      if (!broke) {
        ranges.push_back({&p, begin, p.end, p.byteEnd});
        break;
      }
      // Break at the last space before the overflowing glyph; a single long word breaks inside.
      size_t end = lastBreak > begin ? lastBreak : i;
      // Spaces at the break belong to neither line. With advances of 10 and a width of 45, "abc
      // def" overflows at "d" (50), ends the first line at glyph 3 and starts the next at 4.
      size_t next = end;
      while (next < p.end && IsSpace(m[next].cp)) ++next;
      ranges.push_back({&p, begin, end, end < p.end ? m[end].byte : p.byteEnd});
      begin = next;
      if (begin >= p.end) break;
    }
  }

  // 3. Vertical placement: the block is aligned as a whole; lines that do not fit are dropped.
  const size_t lineCount = ranges.size();
  out.height = out.lineHeight * float(lineCount);
  // Alignments count row by row from the top left: 5 is row 1, column 2, so middle right.
  const int row = int(_alignment) / 3, column = int(_alignment) % 3;
  float top = rect.max.y;
  if (row == 1) top = rect.max.y - (rect.Size().y - out.height) * 0.5f;
  if (row == 2) top = rect.min.y + out.height;
  const float ascent = font.Ascent(size);
  const float descent = font.Descent(size);
  for (size_t li = 0; li < lineCount; ++li) {
    const Range& r = ranges[li];
    const float lineTop = top - out.lineHeight * float(li);
    // Splits the line height left over by the font evenly above and below: ascent 16, descent -4
    // and line height 24 put the baseline 18 under the line's top.
    const float baseline = lineTop - ascent - (out.lineHeight - (ascent - descent)) * 0.5f;
    // The first line stays even when it does not fit. The height set above still counts dropped
    // lines.
    if (_verticalOverflow == VerticalWrap::Truncate && lineTop - out.lineHeight < rect.min.y - 1e-3f && li > 0) break;
    // Trailing spaces are left out of the width, so they don't shift centred or right-aligned
    // text, but they still get glyph entries below.
    size_t visibleEnd = r.end;
    while (visibleEnd > r.begin && IsSpace(m[visibleEnd - 1].cp)) --visibleEnd;
    float width = 0;
    for (size_t i = r.begin; i < visibleEnd; ++i) width += m[i].advance;
    float x = rect.min.x;
    if (column == 1) x = rect.min.x + (rect.Size().x - width) * 0.5f;
    if (column == 2) x = rect.max.x - width;
    Line line;
    line.byteBegin = r.begin < r.p->end ? m[r.begin].byte : r.byteEnd;
    line.byteEnd = visibleEnd < r.p->end ? m[visibleEnd].byte : r.byteEnd;
    // With nothing trimmed the line runs to the end of its range; otherwise it ends at the first
    // trimmed space, so "ab  " covers bytes 0 to 2.
    if (visibleEnd == r.end) line.byteEnd = r.byteEnd;
    line.x = x;
    line.baseline = baseline;
    line.width = width;
    float pen = x;
    for (size_t i = r.begin; i < r.end; ++i) {
      out.glyphs.push_back({m[i].cp, m[i].byte, pen, m[i].advance, int(out.lines.size())});
      pen += m[i].advance;
    }
    // Added after its glyphs, which use the count of earlier lines as their line index.
    out.lines.push_back(line);
  }
}

// The copy leaves this label's settings and cached layout alone. A new field that affects layout
// must be copied here and in PreferredHeight().
float Text::PreferredWidth() const {
  Text copy;
  copy._text = _text;
  copy._font = _font;
  copy._fontSize = _fontSize;
  copy._lineSpacing = _lineSpacing;
  copy._horizontalOverflow = HorizontalWrap::Overflow;
  copy._verticalOverflow = VerticalWrap::Overflow;
  float w = 0;
  for (const Line& l : copy.LayoutText({Vec2{0}, Vec2{0}}).lines) w = std::max(w, l.width);
  return w;
}

// A width of 0 or less turns wrapping off, leaving only explicit newlines to add lines.
float Text::PreferredHeight(float width) const {
  Text copy;
  copy._text = _text;
  copy._font = _font;
  copy._fontSize = _fontSize;
  copy._lineSpacing = _lineSpacing;
  copy._horizontalOverflow = _horizontalOverflow;
  copy._verticalOverflow = VerticalWrap::Overflow;
  return copy.LayoutText({Vec2{0}, Vec2{width, 0}}).height;
}

void Text::Populate(UIMesh& mesh, const UIRect& rect, const UIDrawContext& ctx) {
  if (_text.empty()) return;
  Font& font = GetFont();
  if (!font.Valid()) return;
  LayoutInto(_text, rect, _layout);
  const Layout& layout = _layout;
  const Color32 color = FinalColor(ctx);
  const int pixelSize = std::max(1, int(std::lround(float(_fontSize) * ctx.pixelsPerUnit)));
  // Font size 20 at 1.5 pixels per unit is rasterized at 30, so a quad 15 pixels wide becomes 10
  // units.
  const float k = float(_fontSize) / float(pixelSize);  // local units per raster pixel
  const TextureId tex = font.Texture();
  for (const GlyphPlace& g : layout.glyphs) {
    Font::GlyphQuad q;
    // Skipping a glyph leaves the others in place, since the layout has already fixed their
    // positions.
    if (!font.Glyph(g.codepoint, pixelSize, q)) continue;
    const float baseline = layout.lines[size_t(g.line)].baseline;
    const UIRect r{{g.x + q.x0 * k, baseline + q.y0 * k}, {g.x + q.x1 * k, baseline + q.y1 * k}};
    mesh.AddRect(r, {q.u0, q.v0, q.u1, q.v1}, color, tex);
  }
}

}  // namespace eng
