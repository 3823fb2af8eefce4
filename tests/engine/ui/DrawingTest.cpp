/*
 * Builds small UI scenes and checks the quads that come out: place, colour, order, fill, rotation
 * and clipping. Tests set up a canvas and boxes, change component fields directly and call Draw,
 * which rebuilds one shared list from the scene as it then stands. Expected positions are screen
 * pixels with y upwards on an 800x600 screen, so the centre is (400, 300). The last test goes
 * another way, through a whole frame to the renderer's overlay.
 */
#include "UiFixture.h"

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectMask2D.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/RenderQueue.h"

#include <cmath>
#include <utility>

namespace eng::test {
namespace {

class DrawTest : public UiTest {
 protected:
  // The result refers to the fixture's own list, which the next call empties and refills. Finish
  // reading one result, or copy it, before drawing again.
  const std::vector<Quad2D>& Draw() {
    list.Clear();
    ui.BuildDrawList(list);
    return list.quads;
  }
  // Area on screen, whichever form the quads have (shoelace over the four points).
  static float Area(const std::vector<Quad2D>& quads) {
    float a = 0;
    for (const Quad2D& q : quads) {
      float x[4], y[4], u, v;
      for (int i = 0; i < 4; ++i) q.Corner(i, x[i], y[i], u, v);
      // The sum needs the corners in order round the quad, in either direction: a 100 by 50
      // rectangle gives 10000 or -10000 here and 5000 once halved. Overlapping quads count twice.
      float twice = 0;
      for (int i = 0; i < 4; ++i) twice += x[i] * y[(i + 1) % 4] - x[(i + 1) % 4] * y[i];
      a += std::abs(twice) * 0.5f;
    }
    return a;
  }
  DrawList2D list;
};

TEST_F(DrawTest, AnImageIsOneQuadAtItsScreenRectangleWithItsColour) {
  SceneObject& canvas = MakeCanvas();
  SceneObject& box = MakeBox("Box", canvas, {100, 50}, {80, 40});
  box.GetComponent<Image>()->_color = {1, 0, 0, 0.5f};
  const auto& q = Draw();
  ASSERT_EQ(q.size(), 1u);
  // The box centre is (400 + 100, 300 + 50) = (500, 350), with half of 80x40 on either side.
  EXPECT_FLOAT_EQ(q[0].x0, 460);
  EXPECT_FLOAT_EQ(q[0].y0, 330);
  EXPECT_FLOAT_EQ(q[0].x1, 540);
  EXPECT_FLOAT_EQ(q[0].y1, 370);
  EXPECT_EQ(q[0].r, 255);
  EXPECT_EQ(q[0].g, 0);
  // 0.5 * 255 = 127.5, which rounds up to 128.
  EXPECT_EQ(q[0].a, 128);
  EXPECT_EQ(q[0].texture, 0u);
}

TEST_F(DrawTest, CanvasesDrawInSortOrderAndChildrenAfterParents) {
  // The front canvas is created first although it must be drawn last, so drawing in creation order
  // would fail.
  SceneObject& front = MakeCanvas("Front", 10);
  SceneObject& back = MakeCanvas("Back", -1);
  MakeBox("F", front, {0, 0}, {10, 10}).GetComponent<Image>()->_color = {0, 0, 1, 1};
  SceneObject& parent = MakeBox("P", back, {0, 0}, {100, 100});
  parent.GetComponent<Image>()->_color = {1, 0, 0, 1};
  MakeBox("C", parent, {0, 0}, {50, 50}).GetComponent<Image>()->_color = {0, 1, 0, 1};
  const auto& q = Draw();
  ASSERT_EQ(q.size(), 3u);
  EXPECT_EQ(q[0].r, 255);
  EXPECT_EQ(q[1].g, 255);
  EXPECT_EQ(q[2].b, 255);
}

TEST_F(DrawTest, HiddenThingsAreNotDrawnAndGroupAlphaMultiplies) {
  SceneObject& canvas = MakeCanvas();
  SceneObject& panel = MakeBox("Panel", canvas, {0, 0}, {100, 100});
  SceneObject& child = MakeBox("Child", panel, {0, 0}, {10, 10});
  panel.AddComponent<CanvasGroup>()._alpha = 0.5f;
  child.AddComponent<CanvasGroup>()._alpha = 0.5f;
  auto q = Draw();
  ASSERT_EQ(q.size(), 2u);
  EXPECT_EQ(q[0].a, 128);
  // Group alphas multiply down the tree: 0.5 * 0.5 * 255 = 63.75, rounded to 64.
  EXPECT_EQ(q[1].a, 64);
  child.SetActive(false);
  EXPECT_EQ(Draw().size(), 1u);
  panel.GetComponent<Image>()->SetEnabled(false);
  EXPECT_EQ(Draw().size(), 0u);
  // The child comes back before the canvas is switched off; otherwise the empty list would say
  // nothing about the canvas.
  child.SetActive(true);
  canvas.GetComponent<Canvas>()->SetEnabled(false);
  EXPECT_EQ(Draw().size(), 0u);
}

TEST_F(DrawTest, FillsCutTheImage) {
  SceneObject& canvas = MakeCanvas();
  auto* image = MakeBox("Bar", canvas, {0, 0}, {200, 100}).GetComponent<Image>();
  image->_type = Image::Type::Filled;
  image->_fillAmount = 0.25f;
  struct Case {
    Image::FillMethod method;
    int origin;
    float x0, y0, x1, y1;
  };
  // The uncut box spans 300 to 500 by 250 to 350. A quarter is 50 wide or 25 high; origin 0 keeps
  // the left or bottom part, origin 1 the right or top.
  const Case cases[] = {
      {Image::FillMethod::Horizontal, 0, 300, 250, 350, 350},
      {Image::FillMethod::Horizontal, 1, 450, 250, 500, 350},
      {Image::FillMethod::Vertical, 0, 300, 250, 500, 275},
      {Image::FillMethod::Vertical, 1, 300, 325, 500, 350},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.method) * 10 + c.origin);
    image->_fillMethod = c.method;
    image->_fillOrigin = c.origin;
    const auto& q = Draw();
    ASSERT_EQ(q.size(), 1u);
    EXPECT_FLOAT_EQ(q[0].x0, c.x0);
    EXPECT_FLOAT_EQ(q[0].y0, c.y0);
    EXPECT_FLOAT_EQ(q[0].x1, c.x1);
    EXPECT_FLOAT_EQ(q[0].y1, c.y1);
    // The texture is cut with it.
    EXPECT_NEAR((q[0].u1 - q[0].u0) * (q[0].v1 - q[0].v0), 0.25f, 1e-5);
  }
}

TEST_F(DrawTest, RadialFillCoversItsShareOfTheSquareOnTheRightSide) {
  SceneObject& canvas = MakeCanvas();
  auto* image = MakeBox("Cooldown", canvas, {0, 0}, {100, 100}).GetComponent<Image>();
  image->_type = Image::Type::Filled;
  image->_fillMethod = Image::FillMethod::Radial360;
  image->_fillOrigin = 2;  // top
  // The sweep is an angle, so past the octant lines the area is the square cut by the last ray:
  // 216 degrees ends 36 degrees past the bottom, 324 degrees 9 degrees past the top-left corner.
  const float pi = 3.14159265f;
  // One octant of the square is 50 * 50 / 2 = 1250. At 0.6 the area is 5000 + 908 = 5908; at 0.9
  // it is seven octants plus 342, or 9092, which is the full 10000 less the 908 still uncovered.
  const std::pair<float, float> cases[] = {{0.125f, 1250},
                                           {0.25f, 2500},
                                           {0.6f, 5000 + 1250 * std::tan(36 * pi / 180)},
                                           {0.9f, 8750 + 1250 * (1 - 1 / std::tan(54 * pi / 180))}};
  for (const auto& [amount, area] : cases) {
    SCOPED_TRACE(amount);
    image->_fillAmount = amount;
    const auto& q = Draw();
    EXPECT_NEAR(Area(q), area, 1);
    // Clockwise from the top: a quarter or less lies wholly in the upper-right quadrant.
    if (amount <= 0.25f)
      for (const Quad2D& s : q) {
        EXPECT_GE(s.x0, 400 - 1e-3);
        EXPECT_GE(s.y0, 300 - 1e-3);
      }
    // A wedge is a handful of four-corner pieces, not hundreds of slivers.
    EXPECT_LE(q.size(), 8u);
  }
  // The ends of the range are special: zero leaves no quad at all, and a full sweep is one quad,
  // not a set of wedge pieces.
  image->_fillAmount = 0;
  EXPECT_TRUE(Draw().empty());
  image->_fillAmount = 1;
  EXPECT_EQ(Draw().size(), 1u);
}

TEST_F(DrawTest, ARotatedImageIsOneQuadOnItsTurnedCornersWithItsTexture) {
  SceneObject& canvas = MakeCanvas();
  SceneObject& piece = MakeBox("Piece", canvas, {0, 0}, {100, 50});
  piece.GetTransform().SetLocalEulerAngles({0, 0, 90});
  const auto& q = Draw();
  ASSERT_EQ(q.size(), 1u);
  ASSERT_TRUE(q[0].corners);
  // A quarter turn about the centre (400, 300): the 100-wide piece stands 100 high.
  struct Expected {
    float x, y, u, v;
  };
  // The turn takes an offset (x, y) from the centre to (-y, x): the lower-left (-50, -25) becomes
  // (25, -50), so texture corner (0, 0) lands on (425, 250).
  const Expected corners[4] = {{425, 250, 0, 0}, {375, 250, 0, 1}, {375, 350, 1, 1}, {425, 350, 1, 0}};
  std::vector<bool> seen(4, false);
  for (int i = 0; i < 4; ++i) {
    float x, y, u, v;
    q[0].Corner(i, x, y, u, v);
    bool matched = false;
    // Points are matched by position, so the quad may start at any corner and run either way
    // round.
    for (int k = 0; k < 4; ++k)
      if (std::abs(x - corners[k].x) < 1e-2f && std::abs(y - corners[k].y) < 1e-2f) {
        matched = true;
        seen[size_t(k)] = true;
        EXPECT_NEAR(u, corners[k].u, 1e-4) << "corner " << k;
        EXPECT_NEAR(v, corners[k].v, 1e-4) << "corner " << k;
      }
    EXPECT_TRUE(matched) << "point " << i << " at " << x << ", " << y;
  }
  EXPECT_EQ(seen, std::vector<bool>(4, true));
  // With separate corners, x0 to y1 still hold the bounds of the turned shape.
  EXPECT_NEAR(q[0].x0, 375, 1e-2);
  EXPECT_NEAR(q[0].y1, 350, 1e-2);

  piece.GetTransform().SetLocalEulerAngles({0, 0, 30});
  EXPECT_EQ(Draw().size(), 1u);
  EXPECT_NEAR(Area(Draw()), 5000, 1);
}

TEST_F(DrawTest, MasksClipTheirChildren) {
  SceneObject& canvas = MakeCanvas();
  SceneObject& view = MakeRect("View", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100});
  view.AddComponent<RectMask2D>();
  SceneObject& item = MakeBox("Item", view, {0, 40}, {50, 50});  // pokes 15 units out of the top
  const auto& q = Draw();
  ASSERT_EQ(q.size(), 1u);
  // The quad carries the mask's rectangle, 350 to 450 by 250 to 350, as its clip bounds.
  EXPECT_FLOAT_EQ(q[0].clipX0, 350);
  EXPECT_FLOAT_EQ(q[0].clipY1, 350);
  // The part outside the mask cannot be pressed either.
  EXPECT_EQ(Hits(Screen({0, 60})).size(), 0u);
  // The point tried before, y 360, is within the item's 315 to 365 but above the mask's top at
  // 350; y 330 lies inside both.
  EXPECT_EQ(&Hits(Screen({0, 30})).front().graphic->Owner(), &item);
  // Entirely outside: not drawn at all.
  item.GetComponent<RectTransform>()->SetAnchoredPosition({0, 300});
  // The item now spans y 575 to 625, wholly above the mask.
  EXPECT_TRUE(Draw().empty());
}

TEST_F(DrawTest, TheFrameDrawListReachesTheRendererOverlay) {
  NullRenderer renderer(800, 600);
  Renderer::SetCurrent(&renderer);
  SceneObject& canvas = MakeCanvas();
  MakeBox("Box", canvas, {0, 0}, {10, 10});
  Frames(1);
  EXPECT_EQ(ui.DrawList().quads.size(), 1u);
  // The queue stays empty, so the overlay quad must come from the UI alone.
  RenderQueue queue;
  renderer.RenderFrame(queue);
  EXPECT_EQ(renderer.LastOverlay().quads.size(), 1u);
  // The renderer is a local, so the global pointer is cleared before it goes out of scope.
  Renderer::SetCurrent(nullptr);
}

}  // namespace
}  // namespace eng::test
