/*
 * Checks the plane geometry that room placement builds on: turning doorways by quarter turns,
 * mapping a direction to a rotation, swapping a footprint's sides, validating exits against the
 * room's border, and testing rectangles for overlap. The tests are independent of one another and
 * build their values in place, with no scene or content files. Larger input spaces are written as
 * case tables run through one loop, so a new edge case is a new row.
 */
#include "dungeon/Rect.h"
#include "dungeon/RoomPrefab.h"
#include "dungeon/Utils.h"

#include <gtest/gtest.h>

namespace {

using LevelGeneration::Rect;
using LevelGeneration::RoomPrefab;
using LevelGeneration::Utils;
using Exit = RoomPrefab::RoomExit;
using eng::Vec2;
using eng::Vec3;

TEST(RoomExitTest, QuarterTurnsAgreeWithTheRotationTable) {
  const Exit e({3, 1.5f, -2}, {0, -1});
  // Runs past a full circle on purpose: the table is indexed with q % 4 while the methods get the
  // raw q, so q = 5 must give the same result as q = 1.
  for (int q = 0; q < 8; ++q) {
    const Vec3 expected = Exit::rotationsByQuarters[q % 4] * e.position;
    const Vec3 got = e.RotatedPosition(q);
    EXPECT_NEAR(got.x, expected.x, 1e-5f) << q;
    EXPECT_NEAR(got.y, expected.y, 1e-5f) << q;
    EXPECT_NEAR(got.z, expected.z, 1e-5f) << q;
    // The direction turns with the doorway point: (x, z) -> (z, -x) per quarter.
    const Vec3 d = Exit::rotationsByQuarters[q % 4] * Vec3(e.direction.x, 0, e.direction.y);
    EXPECT_NEAR(e.RotatedDirection(q).x, d.x, 1e-5f) << q;
    // The plane vector's y stands for world z, so it is compared with d.z and not d.y.
    EXPECT_NEAR(e.RotatedDirection(q).y, d.z, 1e-5f) << q;
  }
  // A quarter turn takes +x to -z.
  EXPECT_EQ(Exit({1, 0, 0}, {1, 0}).RotatedPosition(1), Vec3(0, 0, -1));
  EXPECT_EQ(Exit({1, 0, 0}, {1, 0}).RotatedDirection(1), Vec2(0, -1));
}

TEST(RoomExitTest, RotationByDirectionTable) {
  struct Case {
    Vec2 direction;
    float degrees;
  } cases[] = {{{1, 0}, 0}, {{-1, 0}, 180}, {{0, 1}, 90}, {{0, -1}, 270}};
  // With the quarter turn (x, z) -> (z, -x), each listed angle brings its direction onto +x: 90
  // takes (0, 1) to (1, 0), and 270 takes (0, -1) through (-1, 0) and (0, 1) to (1, 0).
  for (const Case& c : cases) {
    const eng::Quat* q = Exit::RotationByDirection(c.direction);
    ASSERT_NE(q, nullptr);
    EXPECT_LT(eng::Math::Angle(*q, eng::Math::AngleAxis(c.degrees, eng::Math::Up)), 1e-3f);
  }
  // A diagonal has no entry and yields null, so a caller has to check the pointer before using it.
  EXPECT_EQ(Exit::RotationByDirection({1, 1}), nullptr);
}

TEST(RoomPrefabTest, RotatedSizeSwapsOnOddTurns) {
  RoomPrefab room;
  room.size = {4, 10};
  EXPECT_EQ(room.RotatedSize(0), Vec2(4, 10));
  EXPECT_EQ(room.RotatedSize(1), Vec2(10, 4));
  EXPECT_EQ(room.RotatedSize(2), Vec2(4, 10));
  EXPECT_EQ(room.RotatedSize(3), Vec2(10, 4));
}

TEST(RoomPrefabTest, CheckLayoutFindsExitsOffTheBorderAndBadDirections) {
  struct Case {
    Exit exit;
    const char* problem;  // null: sound
  } cases[] = {
      {{{0, 0, 5}, {0, 1}}, nullptr},
      {{{-4, 0, 0}, {-1, 0}}, nullptr},
      {{{4, 0, 5}, {1, 0}}, nullptr},  // a corner opens either way
      {{{0, 0, 4}, {0, 1}}, "/exits/0/position"},
      {{{5, 0, 0}, {1, 0}}, "/exits/0/position"},
      {{{0, 0, 5}, {0.7f, 0.7f}}, "/exits/0/direction"},
      {{{0, 0, 5}, {0, 0}}, "/exits/0/direction"},
      {{{0, 0, 5}, {0, -1}}, "/exits/0/direction"},  // points into the room
      {{{0, 0, 5}, {1, 0}}, "/exits/0/direction"},   // runs along the wall
  };
  for (const Case& c : cases) {
    RoomPrefab room;
    // The footprint is centred on the origin, so 8 by 10 puts the borders at x = -4 and 4 and z =
    // -5 and 5. That is why z = 4 is inside the room and x = 5 is outside it.
    room.size = {8, 10};
    room.exits = {c.exit};
    const auto problems = room.CheckLayout();
    if (!c.problem) {
      // The streamed message is evaluated on failure alone, when the list has an element, so
      // front() is not reached on an empty list.
      EXPECT_TRUE(problems.empty()) << problems.front();
      continue;
    }
    // One bad field must give exactly one problem; a wrong direction may not also be reported as a
    // wrong position.
    ASSERT_EQ(problems.size(), 1u) << c.problem;
    // rfind with start 0 is a starts-with test: the path of the bad field is fixed, the wording
    // after it is free.
    EXPECT_EQ(problems[0].rfind(c.problem, 0), 0u) << problems[0];
  }
  RoomPrefab empty;
  const auto problems = empty.CheckLayout();
  // A default room has neither a size nor exits, and both are reported, the size first.
  ASSERT_EQ(problems.size(), 2u);
  EXPECT_EQ(problems[0].rfind("/size", 0), 0u);
  EXPECT_EQ(problems[1].rfind("/exits", 0), 0u);
}

TEST(UtilsTest, RectFromDragPointsAndFlatten) {
  // The corners may come in either order on each axis: x runs from -2 to 3 and y from -1 to 4,
  // giving origin (-2, -1) and size 5 by 5.
  EXPECT_EQ(Utils::RectFromDragPoints({3, -1}, {-2, 4}), (Rect{-2, -1, 5, 5}));
  EXPECT_EQ(Utils::RectFromDragPoints({1, 2}, {1, 7}), (Rect{1, 2, 0, 5}));
  EXPECT_EQ(Utils::Vect3To2Flat({1, 2, 3}), Vec2(1, 3));
}

TEST(RectTest, OverlapIsStrict) {
  const Rect a{0, 0, 10, 10};
  struct Case {
    Rect b;
    bool overlaps;
  } cases[] = {
      {{5, 5, 10, 10}, true},
      {{10, 0, 5, 10}, false},     // shares the right edge
      {{0, -4, 10, 4}, false},     // shares the bottom edge
      {{10, 10, 3, 3}, false},     // shares a corner
      {{2, 2, 1, 1}, true},        // inside
      {{5, -3, 0, 20}, true},      // zero-width segment crossing it
      {{10, -3, 0, 20}, false},    // segment along its edge
      {{-3, 5, 20, 0}, true},      // zero-height segment crossing it
      {{-3, 10, 20, 0}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(a.Overlaps(c.b), c.overlaps) << c.b.x << "," << c.b.y << "," << c.b.width << "," << c.b.height;
    // Overlap has to be symmetric, so each row is also asked the other way round.
    EXPECT_EQ(c.b.Overlaps(a), c.overlaps);
  }
  // Two segments: crossing overlaps, collinear ones never do (even when they share length).
  EXPECT_TRUE((Rect{0, 5, 10, 0}).Overlaps({5, 0, 0, 10}));
  EXPECT_FALSE((Rect{0, 5, 10, 0}).Overlaps({10, 5, 10, 0}));
  EXPECT_FALSE((Rect{0, 5, 10, 0}).Overlaps({4, 5, 10, 0}));
  EXPECT_FALSE((Rect{0, 5, 10, 0}).Overlaps({10, 0, 0, 10}));  // T touching at an end
}

}  // namespace
