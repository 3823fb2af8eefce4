/*
 * Pins how nine fighter stats are added, removed, reset and stored as a flat record, whose order
 * differs from that of the constructor arguments.
 */
#include "fight/records/CharacterStats.h"

#include <gtest/gtest.h>

namespace Bravik::FightSystem {
namespace {

TEST(CharacterStats, AdditionChangesAndReturnsTheLeftOperand) {
  CharacterStats a(10, 5, 2, 1, 4, 3, 6, 1.5f, 1);
  const CharacterStats b(1, 2, 3, 4, 5, 6, 7, 8, 9);
  // The sum is written into a, so a block that must stay unchanged belongs on the right.
  CharacterStats& result = a + b;
  EXPECT_EQ(&result, &a);
  EXPECT_EQ(a, CharacterStats(11, 7, 5, 5, 9, 9, 13, 9.5f, 10));
  EXPECT_EQ(b, CharacterStats(1, 2, 3, 4, 5, 6, 7, 8, 9));
}

TEST(CharacterStats, DamageIsTheLastConstructorArgumentButTheFifthField) {
  const CharacterStats s(1, 2, 3, 4, 5, 6, 7, 8, 9);
  EXPECT_EQ(s._damage, 9);
  EXPECT_EQ(s._forwardSpeed, 5);
  // Damage, passed last as 9, takes fifth place, and the values 5 to 8 each move one place along.
  EXPECT_EQ(s.ToRecord(), (std::array<float, 9>{1, 2, 3, 4, 9, 5, 6, 7, 8}));
}

TEST(CharacterStats, RemoveUndoesAddAndIncreaseHonoursTheSign) {
  CharacterStats base(100, 20, 2, 5, 6, 8, 4, 1, 1);
  const CharacterStats before = base;
  // These values are exact in binary floats, so adding and removing cancel without rounding.
  const CharacterStats boost(10, 5, 0.5f, 1, 0.25f, 0, 0, 0.5f, 0.5f);
  base.AddStats(boost);
  base.RemoveStats(boost);
  EXPECT_EQ(base, before);
  // Passing true subtracts: 100 - 10 = 90.
  base.IncreaseStats(boost, true);
  EXPECT_FLOAT_EQ(base._health, 90);
  base.ResetStats();
  EXPECT_EQ(base, CharacterStats());
}

TEST(CharacterStats, StoredNineFloatsRoundTrip) {
  const CharacterStats s(1.5f, -2, 3.25f, 4, 5e6f, 6, 7, 8, 0.125f);
  EXPECT_EQ(CharacterStats::FromRecord(s.ToRecord()), s);
}

}  // namespace
}  // namespace Bravik::FightSystem
