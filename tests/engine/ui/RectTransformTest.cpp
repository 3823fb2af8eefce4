#include "UiFixture.h"

#include "engine/assets/Template.h"
#include "engine/ui/SafeArea.h"
#include "engine/ui/UiTypes.h"
#include "support/TempContent.h"

#include <cmath>

namespace eng::test {
namespace {

struct LayoutCase {
  const char* name;
  Vec2 anchorMin, anchorMax, position, size, pivot;
  Vec2 lowerLeft, upperRight;  // expected screen pixels on an 800x600 canvas
};

TEST_F(UiTest, AnchorsPivotAndOffsetsPlaceTheRectangle) {
  const LayoutCase cases[] = {
      {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {0.5f, 0.5f}, {350, 275}, {450, 325}},
      {"centre, moved", {0.5f, 0.5f}, {0.5f, 0.5f}, {10, -20}, {100, 50}, {0.5f, 0.5f}, {360, 255}, {460, 305}},
      {"pivot lower-left", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {0, 0}, {400, 300}, {500, 350}},
      {"top-right corner", {1, 1}, {1, 1}, {-10, -10}, {100, 50}, {1, 1}, {690, 540}, {790, 590}},
      {"bottom-left corner", {0, 0}, {0, 0}, {20, 30}, {40, 40}, {0, 0}, {20, 30}, {60, 70}},
      {"full stretch", {0, 0}, {1, 1}, {0, 0}, {0, 0}, {0.5f, 0.5f}, {0, 0}, {800, 600}},
      {"stretch with margins", {0, 0}, {1, 1}, {0, 0}, {-40, -20}, {0.5f, 0.5f}, {20, 10}, {780, 590}},
      {"top bar", {0, 1}, {1, 1}, {0, 0}, {0, 80}, {0.5f, 1}, {0, 520}, {800, 600}},
      {"left half", {0, 0}, {0.5f, 1}, {0, 0}, {0, 0}, {0.5f, 0.5f}, {0, 0}, {400, 600}},
  };
  SceneObject& canvas = MakeCanvas();
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.name);
    SceneObject& o = MakeRect(c.name, canvas, c.anchorMin, c.anchorMax, c.position, c.size, c.pivot);
    Vec3 w[4];
    o.GetComponent<RectTransform>()->GetWorldCorners(w);
    EXPECT_NEAR(w[0].x, c.lowerLeft.x, 1e-3);
    EXPECT_NEAR(w[0].y, c.lowerLeft.y, 1e-3);
    EXPECT_NEAR(w[2].x, c.upperRight.x, 1e-3);
    EXPECT_NEAR(w[2].y, c.upperRight.y, 1e-3);
    // Corners run lower-left, upper-left, upper-right, lower-right.
    EXPECT_NEAR(w[1].x, c.lowerLeft.x, 1e-3);
    EXPECT_NEAR(w[1].y, c.upperRight.y, 1e-3);
    EXPECT_NEAR(w[3].x, c.upperRight.x, 1e-3);
  }
}

TEST_F(UiTest, NestedRectanglesFollowTheirParentsAndItsScaleAndRotation) {
  SceneObject& canvas = MakeCanvas();
  SceneObject& panel = MakeRect("Panel", canvas, {0, 0}, {0, 0}, {100, 100}, {200, 100}, {0, 0});
  SceneObject& child = MakeRect("Child", panel, {1, 1}, {1, 1}, {0, 0}, {20, 20}, {1, 1});
  Vec3 w[4];
  child.GetComponent<RectTransform>()->GetWorldCorners(w);
  EXPECT_NEAR(w[0].x, 280, 1e-3);
  EXPECT_NEAR(w[0].y, 180, 1e-3);
  EXPECT_NEAR(w[2].x, 300, 1e-3);
  EXPECT_NEAR(w[2].y, 200, 1e-3);

  // A parent that grows carries an anchored child to its new corner.
  panel.GetComponent<RectTransform>()->SetSizeDelta({300, 150});
  child.GetComponent<RectTransform>()->GetWorldCorners(w);
  EXPECT_NEAR(w[2].x, 400, 1e-3);
  EXPECT_NEAR(w[2].y, 250, 1e-3);

  // Scale and rotation of the transform apply about the pivot.
  panel.GetTransform().SetLocalScale({2, 2, 1});
  child.GetComponent<RectTransform>()->GetWorldCorners(w);
  EXPECT_NEAR(w[2].x, 100 + 600, 1e-3);
  EXPECT_NEAR(w[2].y, 100 + 300, 1e-3);
  panel.GetTransform().SetLocalScale({1, 1, 1});
  panel.GetTransform().SetLocalEulerAngles({0, 0, 90});
  panel.GetComponent<RectTransform>()->GetWorldCorners(w);
  // Turning about z by 90 degrees takes +x to +y (counter-clockwise on screen).
  EXPECT_NEAR(w[3].x, 100, 1e-2);
  EXPECT_NEAR(w[3].y, 400, 1e-2);
}

TEST_F(UiTest, OffsetsAndSizeSettersKeepAnchorsConsistent) {
  SceneObject& canvas = MakeCanvas();
  SceneObject& o = MakeRect("Box", canvas, {0, 0}, {1, 1}, {0, 0}, {0, 0});
  auto* rt = o.GetComponent<RectTransform>();
  rt->SetOffsetMin({10, 20});
  rt->SetOffsetMax({-30, -40});
  EXPECT_EQ(rt->OffsetMin(), Vec2(10, 20));
  EXPECT_EQ(rt->OffsetMax(), Vec2(-30, -40));
  EXPECT_EQ(rt->Size(), Vec2(760, 540));
  rt->SetSizeWithCurrentAnchors(0, 100);
  EXPECT_FLOAT_EQ(rt->Size().x, 100);
}

TEST_F(UiTest, ReferenceResolutionScalesTheCanvas) {
  struct Case {
    Vec2 screen;
    float match;
    float scale;
  };
  // Reference 400x300: 800x600 doubles; 1600x600 gives 4 by width, 2 by height, sqrt(8) between.
  const Case cases[] = {{{800, 600}, 0, 2}, {{1600, 600}, 0, 4}, {{1600, 600}, 1, 2}, {{1600, 600}, 0.5f, std::sqrt(8.f)}};
  SceneObject& canvasObject = MakeCanvas();
  auto* canvas = canvasObject.GetComponent<Canvas>();
  canvas->_scaleMode = Canvas::ScaleMode::ScaleWithScreenSize;
  canvas->_referenceResolution = {400, 300};
  SceneObject& corner = MakeRect("Corner", canvasObject, {1, 1}, {1, 1}, {-10, -10}, {100, 50}, {1, 1});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.match);
    UIScreen::SetSize(c.screen);
    canvas->_matchWidthOrHeight = c.match;
    EXPECT_NEAR(canvas->ScaleFactor(), c.scale, 1e-4);
    Vec3 w[4];
    corner.GetComponent<RectTransform>()->GetWorldCorners(w);
    // The corner stays 10 units (10 x scale pixels) inside the screen's corner.
    EXPECT_NEAR(w[2].x, c.screen.x - 10 * c.scale, 1e-2);
    EXPECT_NEAR(w[2].y, c.screen.y - 10 * c.scale, 1e-2);
    EXPECT_NEAR(w[2].x - w[0].x, 100 * c.scale, 1e-2);
    // The canvas itself covers the screen in its own units.
    EXPECT_NEAR(canvasObject.GetComponent<RectTransform>()->Size().x * c.scale, c.screen.x, 1e-2);
  }
}

// A panel with its own canvas (and the same scaler) inside a scaled canvas stands in for the screen
// once the outer canvas is switched off (a panel hiding what it covers): it must not be placed and
// scaled a second time through its parent.
TEST_F(UiTest, ANestedCanvasWhoseParentCanvasIsOffCoversTheScreenOnce) {
  UIScreen::SetSize({1080, 2340});
  SceneObject& outer = MakeCanvas("Hud");
  auto* outerCanvas = outer.GetComponent<Canvas>();
  SceneObject& panel = MakeRect("Panel", outer, {0, 0}, {1, 1}, {0, 0}, {0, 0});
  auto& panelCanvas = panel.AddComponent<Canvas>();
  panelCanvas._overrideSorting = true;
  for (Canvas* c : {outerCanvas, &panelCanvas}) {
    c->_scaleMode = Canvas::ScaleMode::ScaleWithScreenSize;
    c->_referenceResolution = {540, 960};
    c->_matchWidthOrHeight = 0.5f;
  }
  SceneObject& title = MakeRect("Title", panel, {0.5f, 1}, {0.5f, 1}, {0, -200}, {400, 40});
  const float scale = outerCanvas->ScaleFactor();
  for (const bool outerOn : {true, false}) {
    SCOPED_TRACE(outerOn ? "outer canvas on" : "outer canvas off");
    outerCanvas->SetEnabled(outerOn);
    Vec3 w[4];
    title.GetComponent<RectTransform>()->GetWorldCorners(w);
    EXPECT_NEAR((w[0].x + w[2].x) / 2, 540, 0.05f);
    EXPECT_NEAR((w[0].y + w[2].y) / 2, 2340 - 200 * scale, 0.05f);
    EXPECT_NEAR(w[2].x - w[0].x, 400 * scale, 0.05f);
  }
}

TEST_F(UiTest, MovingTheTransformDirectlyBecomesTheAnchoredPosition) {
  SceneObject& canvas = MakeCanvas();
  SceneObject& marker = MakeRect("Marker", canvas, {1, 0}, {1, 0}, {0, 0}, {10, 10});
  auto* rt = marker.GetComponent<RectTransform>();
  marker.GetTransform().SetPosition({700, 100, 0});  // a screen point, as placing over a world point does
  EXPECT_EQ(rt->AnchoredPosition(), Vec2(-100, 100));
  // Anchored to the right edge, it keeps its offset from that edge when the screen widens.
  UIScreen::SetSize({1000, 600});
  Vec3 w[4];
  rt->GetWorldCorners(w);
  EXPECT_NEAR((w[0].x + w[2].x) / 2, 900, 1e-3);
}

TEST_F(UiTest, SafeAreaSetsTheUpperAnchorAndOptionallyTheLower) {
  SceneObject& canvas = MakeCanvas();
  SceneObject& area = MakeRect("Safe", canvas, {0, 0}, {1, 1}, {0, 0}, {0, 0});
  UIScreen::SetSafeArea({{0, 30}, {760, 570}});
  auto& safe = area.AddComponent<SafeArea>();
  auto* rt = area.GetComponent<RectTransform>();
  EXPECT_EQ(rt->AnchorMax(), Vec2(760.f / 800, 570.f / 600));
  EXPECT_EQ(rt->AnchorMin(), Vec2(0, 0));
  safe._fitMin = true;
  Frames(1);
  EXPECT_EQ(rt->AnchorMin(), Vec2(0, 30.f / 600));
  Vec3 w[4];
  rt->GetWorldCorners(w);
  EXPECT_NEAR(w[0].y, 30, 1e-3);
  EXPECT_NEAR(w[2].x, 760, 1e-3);
}

}  // namespace
}  // namespace eng::test

namespace eng::test {
namespace {

// A name field as authored in a scene: a panel sized by its size delta on a canvas scaled to a
// portrait reference resolution, a field stretched over part of it and a placeholder stretched
// over the field, the stretched ones with no size delta written.
TEST_F(UiTest, StretchedChildrenWithoutAuthoredSizeFillTheirAnchorsSpanInAScaledCanvas) {
  RegisterUiTypes();
  TempContent content;
  content.Write("field.json", R"({"name": "Root", "components": [{"type": "RectTransform"},
      {"type": "Canvas", "_scaleMode": 1, "_referenceResolution": [1080, 1920]}],
    "children": [{"name": "Panel", "active": false,
      "components": [{"type": "RectTransform", "_sizeDelta": [900, 600]}, {"type": "Image"}],
      "children": [
        {"name": "Field", "components": [{"type": "RectTransform", "_anchorMin": [0.1, 0.45], "_anchorMax": [0.9, 0.65]}],
         "children": [{"name": "Placeholder", "components": [
           {"type": "RectTransform", "_anchorMin": [0.03, 0], "_anchorMax": [0.97, 1]}, {"type": "Text", "_text": "name"}]}]},
        {"name": "Badge", "components": [{"type": "RectTransform", "_anchorMin": [0, 1], "_anchorMax": [0, 1]}]},
        {"name": "Banner", "components": [{"type": "RectTransform", "_anchorMin": [0, 0.9], "_anchorMax": [1, 0.9],
                                            "_sizeDelta": [-20, 40]}]}]}]})");
  const Template* t = Assets::LoadTemplate("field.json");
  ASSERT_NE(t, nullptr);
  SceneObject& root = Instantiate(*t);
  Frames(1);
  root.GetTransform().Find("Panel")->Owner().SetActive(true);  // opened later, as such panels are
  Frames(1);
  auto corners = [&](const char* name) {
    Vec3 w[4];
    root.GetTransform().Find(name)->Owner().GetComponent<RectTransform>()->GetWorldCorners(w);
    return std::pair{Vec2(w[0]), Vec2(w[2])};
  };
  // 800 wide against 1080: 0.7407 pixels per unit; the panel is 666.7 x 444.4 pixels, centred.
  const float k = 800.f / 1080.f;
  const Vec2 panelMin = Vec2{400, 300} - Vec2{450, 300} * k;
  const struct {
    const char* name;
    Vec2 min, max;  // canvas units from the panel's lower-left corner
  } cases[] = {
      {"Field", {90, 270}, {810, 390}},
      {"Placeholder", {90 + 0.03f * 720, 270}, {90 + 0.97f * 720, 390}},
      {"Badge", {-50, 550}, {50, 650}},     // anchors that meet keep the 100-unit default
      {"Banner", {10, 520}, {890, 560}},   // an authored size delta is kept
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto [lo, hi] = corners(c.name);
    EXPECT_NEAR(lo.x, panelMin.x + c.min.x * k, 0.01f);
    EXPECT_NEAR(lo.y, panelMin.y + c.min.y * k, 0.01f);
    EXPECT_NEAR(hi.x, panelMin.x + c.max.x * k, 0.01f);
    EXPECT_NEAR(hi.y, panelMin.y + c.max.y * k, 0.01f);
  }
  // The size it took stays when the anchors change later.
  auto* field = root.GetTransform().Find("Field")->Owner().GetComponent<RectTransform>();
  EXPECT_EQ(field->SizeDelta(), Vec2(0));
  field->SetAnchors(Vec2{0.5f}, Vec2{0.5f});
  EXPECT_EQ(field->SizeDelta(), Vec2(0));
}

}  // namespace
}  // namespace eng::test
