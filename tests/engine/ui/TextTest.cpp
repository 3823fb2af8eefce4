/*
 * Checks text layout, glyph drawing, font loading and UTF-8 decoding against measurements from the
 * font itself, so expected widths and heights follow the installed font. Most layout tests call
 * LayoutText on a bare Text with a rectangle and compare lines, positions or counts. Drawing needs
 * a canvas, a current renderer and whole frames. The last two tests need no fixture.
 */
#include "UiFixture.h"

#include "engine/ui/Font.h"
#include "engine/ui/Text.h"
#include "engine/render/NullRenderer.h"
#include "engine/core/Log.h"

namespace eng::test {
namespace {

class TextTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    ASSERT_TRUE(Font::Default().Valid()) << "DejaVu Sans missing (fonts-dejavu-core)";
    // The size must match the 20 written into Width and the font calls of the tests.
    text._fontSize = 20;
  }
  // Adds advances and kerning as one unbroken line. DecodeUtf8 moves i forward itself, so the loop
  // has no step; prev is 0 before the first character, which has nothing to kern against.
  float Width(const std::string& s) const {
    const Font& f = Font::Default();
    float w = 0;
    uint32_t prev = 0;
    for (size_t i = 0; i < s.size();) {
      const uint32_t cp = DecodeUtf8(s, i);
      if (prev) w += f.Kerning(prev, cp, 20);
      w += f.Advance(cp, 20);
      prev = cp;
    }
    return w;
  }
  // Line ends are byte offsets into the laid-out string, end excluded, so s must be that same
  // string.
  std::vector<std::string> Lines(const Text::Layout& l, const std::string& s) const {
    std::vector<std::string> out;
    for (const auto& line : l.lines) out.push_back(s.substr(line.byteBegin, line.byteEnd - line.byteBegin));
    return out;
  }
  Text text;  // layout needs no object
};

TEST_F(TextTest, WrapsAtSpacesWithRealGlyphWidths) {
  const std::string s = "one two three";
  const float twoWords = Width("one two");
  struct Case {
    float width;
    std::vector<std::string> lines;
  };
  // One unit either side of the exact width decides whether a word fits. The space at a break
  // belongs to neither line.
  const Case cases[] = {
      {twoWords + 1, {"one two", "three"}},
      {twoWords - 1, {"one", "two", "three"}},
      {Width(s) + 1, {"one two three"}},
      {Width("three") - 0.5f, {"one", "two", "thre", "e"}},  // a word wider than the line breaks inside
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    const auto layout = text.LayoutText(s, {{0, 0}, {c.width, 500}});
    EXPECT_EQ(Lines(layout, s), c.lines);
  }
  // Overflow stops wrapping even at width 10, but newlines still break, and an empty line is kept.
  text._horizontalOverflow = Text::HorizontalWrap::Overflow;
  EXPECT_EQ(Lines(text.LayoutText(s, {{0, 0}, {10, 500}}), s), std::vector<std::string>{s});
  EXPECT_EQ(Lines(text.LayoutText("a\nb\n\nc", {{0, 0}, {10, 500}}), "a\nb\n\nc"),
            (std::vector<std::string>{"a", "b", "", "c"}));
}

TEST_F(TextTest, AlignmentPlacesLinesAndTheBlock) {
  const UIRect rect{{-100, -50}, {100, 50}};
  const float w = Width("Hi");
  const float lineHeight = Font::Default().LineHeight(20);
  struct Case {
    Text::Anchor anchor;
    float x, top;  // first line's left edge and top
  };
  // The rectangle is centred on zero with y upwards. One line in the middle has its top at half a
  // line height; at the bottom its top is one line height above -50.
  const Case cases[] = {
      {Text::Anchor::UpperLeft, -100, 50},
      {Text::Anchor::UpperCenter, -w / 2, 50},
      {Text::Anchor::MiddleRight, 100 - w, lineHeight / 2},
      {Text::Anchor::LowerLeft, -100, -50 + lineHeight},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.anchor));
    text._alignment = c.anchor;
    const auto layout = text.LayoutText("Hi", rect);
    ASSERT_EQ(layout.lines.size(), 1u);
    EXPECT_NEAR(layout.lines[0].x, c.x, 1e-3);
    EXPECT_NEAR(layout.lines[0].width, w, 1e-3);
    // Descent counts as negative, so ascent minus descent is the glyph height, and half the spare
    // line height goes above it. With ascent 19, descent -5 and line height 26, the top is
    // baseline + 19 + 1.
    const float top = layout.lines[0].baseline + Font::Default().Ascent(20) +
                      (lineHeight - (Font::Default().Ascent(20) - Font::Default().Descent(20))) / 2;
    EXPECT_NEAR(top, c.top, 1e-3);
  }
}

TEST_F(TextTest, TruncateDropsLinesBelowTheRectangle) {
  const float lineHeight = Font::Default().LineHeight(20);
  const std::string s = "a\nb\nc\nd";
  // Two and a half lines of room keep two; the half-fitting third is dropped.
  EXPECT_EQ(text.LayoutText(s, {{0, 0}, {100, lineHeight * 2.5f}}).lines.size(), 2u);
  text._verticalOverflow = Text::VerticalWrap::Overflow;
  EXPECT_EQ(text.LayoutText(s, {{0, 0}, {100, lineHeight * 2.5f}}).lines.size(), 4u);
  text._text = s;
  EXPECT_NEAR(text.PreferredHeight(100), lineHeight * 4, 1e-3);
  text._text = "wide line\nx";
  // The widest line decides, not the whole string.
  EXPECT_NEAR(text.PreferredWidth(), Width("wide line"), 1e-3);
}

TEST_F(TextTest, DrawnGlyphsComeFromOneAtlasAndAreCachedAcrossFrames) {
  NullRenderer renderer(800, 600);
  Renderer::SetCurrent(&renderer);
  SceneObject& canvas = MakeCanvas();
  SceneObject& label = MakeRect("Label", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {300, 40});
  auto& t = label.AddComponent<Text>();
  t._text = "Keep";
  t._fontSize = 20;
  Frames(1);
  const auto& quads = ui.DrawList().quads;
  ASSERT_EQ(quads.size(), 4u);
  // Texture 0 is what a plain image draws with, so glyphs must have another.
  EXPECT_NE(quads[0].texture, 0u);
  for (const Quad2D& q : quads) EXPECT_EQ(q.texture, quads[0].texture);
  int w = 0, h = 0;
  EXPECT_TRUE(renderer.TextureSize(quads[0].texture, w, h));
  const size_t cached = Font::Default().CachedGlyphs();
  const size_t textures = renderer.TextureCount();
  // More frames with unchanged text must add neither glyphs nor textures.
  Frames(3);
  EXPECT_EQ(Font::Default().CachedGlyphs(), cached);
  EXPECT_EQ(renderer.TextureCount(), textures);
  // Glyphs sit inside the label, left-aligned from its left edge.
  EXPECT_GE(quads[0].x0, 250 - 0.5f);
  EXPECT_LT(quads[3].x1, 250 + Width("Keep") + 1);
  Renderer::SetCurrent(nullptr);
}

TEST(FontFile, AMissingFontIsReportedOnceAndLaysOutRoughly) {
  // Capturing starts before the first Get, or its error would be missed.
  LogCapture capture;
  Font& f = Font::Get("/nonexistent/font.ttf");
  Font::Get("/nonexistent/font.ttf");
  EXPECT_FALSE(f.Valid());
  // A failed font still gives positive advances, so layout can go on.
  EXPECT_GT(f.Advance('a', 20), 0);
  int errors = 0;
  for (const auto& line : capture.Lines()) errors += line.text.find("/nonexistent/font.ttf") != std::string::npos;
  EXPECT_EQ(errors, 1);
}

TEST(Utf8, DecodesAndCountsCharactersAndSurvivesBadBytes) {
  // The four characters take 1, 2, 3 and 4 bytes, so i must end at 10 while the length is 4.
  const std::string s = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";
  size_t i = 0;
  EXPECT_EQ(DecodeUtf8(s, i), 'a');
  EXPECT_EQ(DecodeUtf8(s, i), 0xE9u);
  EXPECT_EQ(DecodeUtf8(s, i), 0x20ACu);
  EXPECT_EQ(DecodeUtf8(s, i), 0x1F600u);
  EXPECT_EQ(i, s.size());
  EXPECT_EQ(Utf8Length(s), 4u);
  std::string back;
  for (uint32_t cp : {0x61u, 0xE9u, 0x20ACu, 0x1F600u}) AppendUtf8(back, cp);
  EXPECT_EQ(back, s);
  const std::string bad = "\xC3x\xFF";
  i = 0;
  // The lead byte lacks its continuation. Just that byte is used up, so the x after it is still
  // read.
  EXPECT_EQ(DecodeUtf8(bad, i), 0xFFFDu);
  EXPECT_EQ(DecodeUtf8(bad, i), 'x');
  EXPECT_EQ(DecodeUtf8(bad, i), 0xFFFDu);
}

}  // namespace
}  // namespace eng::test
