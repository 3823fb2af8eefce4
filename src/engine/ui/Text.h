// A text label: a string in one font size and colour, aligned in its rectangle (nine anchors),
// wrapped at word boundaries to the rectangle's width or left to overflow, and cut to the lines
// that fit its height or left to overflow. Explicit '\n' always breaks. A word longer than the
// width is broken between characters. Layout() gives the lines and glyph positions (used by the
// input field's caret and by tests); it is measured with the font's real metrics.
#pragma once

#include "engine/ui/Graphic.h"

#include <string>
#include <vector>

namespace eng {

class Font;

class Text : public Graphic {
 public:
  enum class Anchor : int32_t {
    UpperLeft = 0, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight
  };
  enum class HorizontalWrap : int32_t { Wrap = 0, Overflow = 1 };
  enum class VerticalWrap : int32_t { Truncate = 0, Overflow = 1 };

  std::string _text;
  std::string _font;  // font file path; empty for the default font
  int32_t _fontSize = 14;
  float _lineSpacing = 1;
  Anchor _alignment = Anchor::UpperLeft;
  HorizontalWrap _horizontalOverflow = HorizontalWrap::Wrap;
  VerticalWrap _verticalOverflow = VerticalWrap::Truncate;
  ENG_FIELDS_BASE(Graphic, _text, _font, _fontSize, _lineSpacing, _alignment, _horizontalOverflow, _verticalOverflow)

  const std::string& GetText() const { return _text; }
  // Overridable so that derived labels (counting numbers, typewriters) can react to new text.
  virtual void SetText(const std::string& text) { _text = text; }
  void SetFontSize(int32_t size) { _fontSize = size; }

  struct GlyphPlace {
    uint32_t codepoint;
    size_t byte;    // index of its first byte in the text
    float x;        // pen position on the line, local units
    float advance;
    int line;
  };
  struct Line {
    size_t byteBegin, byteEnd;  // without the breaking newline or the trailing spaces of a wrap
    float x;                    // left edge after alignment
    float baseline;
    float width;
  };
  struct Layout {
    std::vector<Line> lines;    // only the lines shown
    std::vector<GlyphPlace> glyphs;
    float lineHeight = 0;
    float height = 0;           // of all lines, shown or not
  };
  // Lays `text` out in `rect` (local units).
  Layout LayoutText(const std::string& text, const UIRect& rect) const;
  Layout LayoutText(const UIRect& rect) const { return LayoutText(_text, rect); }
  // Width of the widest line without wrapping, and the height of all lines at a given width.
  float PreferredWidth() const;
  float PreferredHeight(float width) const;

  Font& GetFont() const;
  void Populate(UIMesh& mesh, const UIRect& rect, const UIDrawContext& ctx) override;

 private:
  // LayoutText into a layout whose vectors keep their room.
  void LayoutInto(const std::string& text, const UIRect& rect, Layout& out) const;
  Layout _layout;  // Populate's, reused every frame
};

}  // namespace eng
