/*
 * Drives a highlight manager built by MakeHighlights through frames of the tutorial test world and
 * checks the markers it puts on UI elements and scene objects. Each highlight call returns an id,
 * Find turns a live id into its record, and the record leads to the marker object. When a
 * highlight ends, by call, by lifetime or with its target, the id stops resolving and the marker
 * goes back to a pool for reuse.
 */
#include "TutorialTestSupport.h"

#include "engine/core/Log.h"

namespace tutorial_test {
namespace {

using HighlightManagerTest = TutorialTest;

// Corners 0 and 2 lie diagonally opposite, so their mean is the middle of the rect. Both helpers
// work in world space, which lets a frame and its target be compared even if their anchors differ.
eng::Vec2 Center(eng::RectTransform& rect) {
  eng::Vec3 c[4];
  rect.GetWorldCorners(c);
  return {(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
}

eng::Vec2 Size(eng::RectTransform& rect) {
  eng::Vec3 c[4];
  rect.GetWorldCorners(c);
  return {c[2].x - c[0].x, c[2].y - c[0].y};
}

// The multiplier 1.2 takes effect twice, a factor of 1.44: 100 by 40 becomes 144 by 57.6, and
// after the resize 200 wide becomes 288.
TEST_F(HighlightManagerTest, AScreenFrameSitsOnItsTargetScaledTwiceAndFollowsIt) {
  HighlightManager& highlights = MakeHighlights(1.2f);
  eng::SceneObject& panel = MakeRect("Panel", *canvas, {0, 0}, {1, 1}, {0, 0}, {0, 0});
  eng::SceneObject& button = MakeBox("Button", panel, {-120, 80}, {100, 40});
  auto* target = button.GetComponent<eng::RectTransform>();
  Frames(1);

  const int32_t id = highlights.HighlightUIElement(target, true, 0);
  EXPECT_EQ(id, 1);
  const auto* data = highlights.Find(id);
  ASSERT_NE(data, nullptr);
  eng::RectTransform* frame = data->rect.Get();
  ASSERT_NE(frame, nullptr);
  EXPECT_TRUE(frame->Owner().ActiveSelf());
  EXPECT_EQ(frame->GetTransform().Parent(), &panel.GetTransform());  // drawn in the target's canvas
  EXPECT_NEAR(Size(*frame).x, 144, 1e-3f);
  EXPECT_NEAR(Size(*frame).y, 57.6f, 1e-3f);
  EXPECT_NEAR(Center(*frame).x, Center(*target).x, 1e-3f);
  EXPECT_NEAR(Center(*frame).y, Center(*target).y, 1e-3f);

  // The same frame pointer is read again after the move, so the highlight has to update its
  // existing marker, not replace it.
  target->SetAnchoredPosition({150, -60});
  target->SetSizeDelta({200, 50});
  Frames(1);
  EXPECT_NEAR(Center(*frame).x, Center(*target).x, 1e-3f);
  EXPECT_NEAR(Center(*frame).y, Center(*target).y, 1e-3f);
  EXPECT_NEAR(Size(*frame).x, 288, 1e-3f);
}

TEST_F(HighlightManagerTest, IdsAndMarkersAreOwnedPerHighlightAndMarkersAreReused) {
  HighlightManager& highlights = MakeHighlights();
  eng::SceneObject& button = MakeBox("Button", *canvas, {0, 0}, {100, 40});
  auto* target = button.GetComponent<eng::RectTransform>();
  Frames(1);

  const int32_t first = highlights.HighlightUIElement(target, true, 0);
  const int32_t second = highlights.HighlightUIElement(target, true, 0);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 2);
  eng::SceneObject* firstMarker = highlights.Find(first)->anim.Get();
  eng::SceneObject* secondMarker = highlights.Find(second)->anim.Get();
  EXPECT_NE(firstMarker, secondMarker);

  // Both highlights share a target, so ending the first must go by id: the second keeps its record
  // and its visible marker.
  highlights.DeactivateHighlight(first);
  EXPECT_EQ(highlights.Find(first), nullptr);
  ASSERT_NE(highlights.Find(second), nullptr);
  EXPECT_TRUE(secondMarker->ActiveSelf());
  EXPECT_FALSE(firstMarker->ActiveSelf());
  EXPECT_EQ(firstMarker->GetTransform().Parent(), &canvas->GetTransform());
  EXPECT_EQ(highlights.IdleCount(HighlightManager::Pool::UI), 1u);

  // A second deactivation of the same id changes nothing.
  highlights.DeactivateHighlight(first);
  EXPECT_EQ(highlights.IdleCount(HighlightManager::Pool::UI), 1u);
  EXPECT_EQ(highlights.ActiveHighlights().size(), 1u);

  // The idle marker comes back for the next highlight, under a new id.
  const int32_t third = highlights.HighlightUIElement(target, true, 0);
  // Ids keep counting up while markers are recycled, so an old id cannot come to mean a newer
  // highlight.
  EXPECT_EQ(third, 3);
  EXPECT_EQ(highlights.Find(third)->anim.Get(), firstMarker);
  EXPECT_TRUE(firstMarker->ActiveSelf());
  EXPECT_EQ(highlights.IdleCount(HighlightManager::Pool::UI), 0u);
}

TEST_F(HighlightManagerTest, ASceneMarkerFollowsItsObjectAndEndsWithIt) {
  HighlightManager& highlights = MakeHighlights();
  eng::SceneObject& chest = scene().CreateObject("Chest");
  chest.GetTransform().SetPosition({3, 0, -2});
  Frames(1);

  const int32_t id = highlights.HighlightSceneObject(&chest.GetTransform(), true, 0);
  eng::SceneObject* marker = highlights.Find(id)->anim.Get();
  ASSERT_NE(marker, nullptr);
  EXPECT_EQ(marker->GetTransform().Position(), (eng::Vec3{3, 0, -2}));
  chest.GetTransform().SetPosition({5, 1, 4});
  Frames(1);
  EXPECT_EQ(marker->GetTransform().Position(), (eng::Vec3{5, 1, 4}));

  // The marker is an object of its own and outlives the chest. That is why the pointer can still
  // be read after the highlight has ended and the marker sits idle in the scene pool.
  eng::Destroy(chest);
  Frames(2);
  EXPECT_EQ(highlights.Find(id), nullptr);
  EXPECT_FALSE(marker->ActiveSelf());
  EXPECT_EQ(highlights.IdleCount(HighlightManager::Pool::Scene), 1u);
}

TEST_F(HighlightManagerTest, ATimedHighlightEndsWithinAFrameOfItsLifetime) {
  HighlightManager& highlights = MakeHighlights();
  eng::SceneObject& button = MakeBox("Button", *canvas, {0, 0}, {100, 40});
  Frames(1);
  const int32_t timed = highlights.HighlightUIElement(button.GetComponent<eng::RectTransform>(), false, 5);
  const int32_t forever = highlights.HighlightUIElement(button.GetComponent<eng::RectTransform>(), true, 5);
  // Five seconds are 300 frames at 60 per second: the timed highlight is still there after 299 and
  // gone after 301. The other one passes true for the flag, which makes its lifetime of 5
  // irrelevant.
  Frames(299);
  EXPECT_NE(highlights.Find(timed), nullptr);
  Frames(2);
  EXPECT_EQ(highlights.Find(timed), nullptr);
  Seconds(3);
  EXPECT_NE(highlights.Find(forever), nullptr);
}

TEST_F(HighlightManagerTest, ASecondManagerWarnsAndLeavesTheFirstInCharge) {
  HighlightManager& first = MakeHighlights();
  // The capture starts after the first manager is up, so the warning found in it comes from adding
  // the second.
  eng::LogCapture log;
  MakeHighlights();
  EXPECT_TRUE(log.Contains("Multiple highlight managers active"));
  EXPECT_EQ(HighlightManager::Instance(), &first);
}

}  // namespace
}  // namespace tutorial_test
