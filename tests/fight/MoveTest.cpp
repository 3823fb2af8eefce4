/*
 * Checks the answers a Move gives about a point in time, with moves built in memory and no scene
 * or character. Records carry a cast time or a range; the list queries walk them in order and stop
 * at the first one still ahead, so a record placed after a later one is not found. Results are
 * compared by address where a query returns the move's own record. The MoveChain tests then cover
 * which follow-up a pressed or held input opens.
 */
#include "fight/Move.h"

#include <gtest/gtest.h>

#include <vector>

namespace Bravik::FightSystem {
namespace {

// The damage doubles as a label that tells overlapping windows apart.
HitFrameData Window(float start, float end, float damage) {
  HitFrameData w;
  w._start = start;
  w._end = end;
  w._hitData._damage = damage;
  return w;
}

template <class Frame>
Frame At(float castTime) {
  Frame f;
  f._castTime = castTime;
  return f;
}

SpeedFrameData Speed(float castTime, float factor) {
  SpeedFrameData s = At<SpeedFrameData>(castTime);
  s._speedChange = factor;
  return s;
}

BeamFrameData Beam(float start, float end) {
  BeamFrameData b;
  b._start = start;
  b._end = end;
  return b;
}

// With a `hold` other than None the link opens by that held input, and a press of `input` does not
// open it by itself; with None, the press does.
ChainMove Link(float minTime, float maxTime, inputType input, inputType hold, const Move* move) {
  ChainMove c;
  c._minTime = minTime;
  c._maxTime = maxTime;
  c._input = input;
  c._holdInput = hold;
  c._move = eng::AssetRef<Move>(move);
  return c;
}

TEST(MoveTimeline, HitWindowsIncludeBothEndsAndOverlapsResolveToTheEarlierWindow) {
  Move m;
  m._frames = {Window(0.2f, 0.4f, 1), Window(0.3f, 0.6f, 2)};
  struct Case {
    float t;
    float damage;  // 0: no window
  } cases[] = {{0.1f, 0}, {0.2f, 1}, {0.35f, 1}, {0.4f, 1}, {0.45f, 2}, {0.6f, 2}, {0.61f, 0}};
  for (const Case& c : cases) {
    const HitFrameData* w = m.GetHitFrameData(c.t);
    EXPECT_EQ(m.IsCastingHit(c.t), c.damage != 0) << c.t;
    EXPECT_EQ(w ? w->_hitData._damage : 0, c.damage) << c.t;
  }
}

TEST(MoveTimeline, SpeedFactorIsOneUntilARecordIsReachedAndUnsortedRecordsAreNeverReached) {
  Move m;
  EXPECT_EQ(m.GetSpeedChange(0.5f), 1);
  m._speedChanges = {Speed(0.1f, 0.5f), Speed(0.3f, 2)};
  EXPECT_EQ(m.GetSpeedChange(0.05f), 1);
  EXPECT_EQ(m.GetSpeedChange(0.1f), 0.5f);
  EXPECT_EQ(m.GetSpeedChange(0.29f), 0.5f);
  EXPECT_EQ(m.GetSpeedChange(0.3f), 2);

  // At 0.15 the 0.1 record is due, but the walk stops at the 0.2 record placed before it, so the
  // factor stays 1. From 0.2 on it is 2, and the misplaced record does not take over even at 5.
  m._speedChanges = {Speed(0.2f, 2), Speed(0.1f, 0.5f)};
  EXPECT_EQ(m.GetSpeedChange(0.15f), 1);
  EXPECT_EQ(m.GetSpeedChange(0.2f), 2);
  EXPECT_EQ(m.GetSpeedChange(5), 2);
}

TEST(MoveTimeline, LatestReachedParticleAndSelfForceRecords) {
  Move m;
  EXPECT_EQ(m.GetParticleFrame(1), nullptr);
  m._particles = {At<ParticleFrameData>(0.1f), At<ParticleFrameData>(0.3f)};
  m._selfAppliedForces = {At<ForcesFrameData>(0.3f), At<ForcesFrameData>(0.2f)};  // unsorted
  EXPECT_EQ(m.GetParticleFrame(0.05f), nullptr);
  EXPECT_EQ(m.GetParticleFrame(0.1f), &m._particles[0]);
  EXPECT_EQ(m.GetParticleFrame(0.3f), &m._particles[1]);
  EXPECT_EQ(m.GetSelfAppliedForcesFrame(0.25f), nullptr);  // the walk stops at 0.3
  EXPECT_EQ(m.GetSelfAppliedForcesFrame(0.3f), &m._selfAppliedForces[0]);  // 0.2 is never reached
  // Growing the vector can move its elements, so pointers returned earlier may dangle from here
  // on; the expected address below is taken after the push.
  m._particles.push_back(At<ParticleFrameData>(0.3f));  // same cast time: the later record wins
  EXPECT_EQ(m.GetParticleFrame(0.3f), &m._particles[2]);
}

TEST(MoveTimeline, AttackMarkerNeedsItsFlagAndItsCastTime) {
  Move m;
  m._attackMarker._castTime = 0.2f;
  EXPECT_EQ(m.GetAttackMarkerFrame(0.5f), nullptr);
  m._haveAttackMarker = true;
  EXPECT_EQ(m.GetAttackMarkerFrame(0.19f), nullptr);
  EXPECT_EQ(m.GetAttackMarkerFrame(0.2f), &m._attackMarker);
}

TEST(MoveTimeline, ReachedListsCollectInOrderAndStopAtTheFirstRecordAhead) {
  Move m;
  m._projectiles = {At<ProjectileFrameData>(0.1f), At<ProjectileFrameData>(0.4f), At<ProjectileFrameData>(0.2f)};
  m._sounds = {At<SoundFrameData>(0), At<SoundFrameData>(0.25f)};
  EXPECT_TRUE(m.GetSkillsFrame(1).empty());  // no skills authored

  // Both calls return the same list, so `early` has to be compared before the next call changes
  // its contents.
  const auto& early = m.GetProjectilesFrame(0.3f);
  EXPECT_EQ(early, (std::vector<const ProjectileFrameData*>{&m._projectiles[0]}));
  const auto& late = m.GetProjectilesFrame(0.4f);
  EXPECT_EQ(&late, &early);  // the Move's own list, refilled
  // The 0.2 record placed after the later 0.4 one is never reached.
  EXPECT_EQ(late, (std::vector<const ProjectileFrameData*>{&m._projectiles[0], &m._projectiles[1]}));
  EXPECT_EQ(m.GetProjectilesFrame(9).size(), 2u);
  EXPECT_TRUE(m.GetProjectilesFrame(0.05f).empty());

  EXPECT_EQ(m.GetSoundsFrame(0.25f).size(), 2u);
  EXPECT_EQ(m.GetSoundsFrame(0.2f), (std::vector<const SoundFrameData*>{&m._sounds[0]}));
  EXPECT_EQ(m._sounds[0]._audio.Volume(), 1);
  EXPECT_EQ(m._sounds[0]._audio.Pitch().MinRange(), 0.9f);
}

TEST(MoveTimeline, BeamsAreReportedOnlyWhileEveryEarlierBeamIsInRange) {
  Move m;
  EXPECT_TRUE(m.GetBeamsFrame(0).empty());
  m._beams = {Beam(0, 0.5f), Beam(0.3f, 1.0f)};
  // At 0.7 the second beam is inside its 0.3 to 1.0 range, but the first ended at 0.5 and blocks
  // it, so the list is empty.
  struct Case {
    float t;
    size_t count;
  } cases[] = {{0, 1}, {0.3f, 2}, {0.5f, 2}, {0.7f, 0}, {1.0f, 0}};
  for (const Case& c : cases) EXPECT_EQ(m.GetBeamsFrame(c.t).size(), c.count) << c.t;
  EXPECT_EQ(m.GetBeamsFrame(0.4f)[1], &m._beams[1]);
}

// `next` and `late` share an input and a start, so list order decides between them until 0.5, and
// `late` shows from there to 0.8. `fallback` is in no link, which makes it recognisable as the
// default move.
class MoveChain : public ::testing::Test {
 protected:
  void SetUp() override {
    // Highest priority first: a held AttackB opens `charge`; a press of AttackA opens `next`; a
    // press of AttackA later opens `late`.
    move._chainMoves = {Link(0.2f, 0.4f, inputType::AttackC, inputType::AttackB, &charge),
                        Link(0.3f, 0.5f, inputType::AttackA, inputType::None, &next),
                        Link(0.3f, 0.8f, inputType::AttackA, inputType::None, &late)};
  }
  Move move, charge, next, late, fallback;
};

TEST_F(MoveChain, LinksMatchByPressOrByHoldInPriorityOrder) {
  using I = inputType;
  struct Case {
    I pressed;
    float time;
    I held;
    const Move* expected;
  } cases[] = {
      {I::None, 0.2f, I::AttackB, &charge},     // held, nothing pressed
      {I::AttackD, 0.4f, I::AttackB, &charge},  // held, whatever was pressed; window end inclusive
      {I::AttackC, 0.3f, I::None, nullptr},     // a hold link's `_input` alone does not open it
      {I::AttackA, 0.3f, I::None, &next},       // window start inclusive
      {I::AttackA, 0.35f, I::AttackB, &charge}, // the held link comes first
      {I::AttackA, 0.5f, I::None, &next},
      {I::AttackA, 0.51f, I::None, &late},
      {I::AttackA, 0.8f, I::None, &late},
      {I::AttackB, 0.45f, I::None, nullptr},    // pressing the hold input is not holding it
      {I::AttackA, 0.81f, I::None, nullptr},
      {I::None, 0.35f, I::None, nullptr},
  };
  for (const Case& c : cases) {
    const Move* found = &fallback;  // must be overwritten either way
    // A failed search has to give null, not the default move that is passed in: the default
    // applies inside a linkable window, and none is set here.
    EXPECT_EQ(move.TryGetCombo(c.pressed, c.time, found, &fallback, c.held), c.expected != nullptr) << c.time;
    EXPECT_EQ(found, c.expected) << static_cast<int>(c.pressed) << " at " << c.time;
  }
}

TEST_F(MoveChain, LinkableWindowStartsTheDefaultMoveWhenNoLinkMatches) {
  move._linkable = true;
  move._linkableRange._start = 0.6f;
  move._linkableRange._end = 0.9f;
  const Move* found = nullptr;
  // No link uses AttackD, so the default move comes from the linkable range, whose end at 0.9 is
  // included. At 0.7 `late` is open as well and goes first.
  EXPECT_TRUE(move.TryGetCombo(inputType::AttackD, 0.9f, found, &fallback, inputType::None));
  EXPECT_EQ(found, &fallback);
  EXPECT_TRUE(move.TryGetCombo(inputType::AttackA, 0.7f, found, &fallback, inputType::None));
  EXPECT_EQ(found, &late);  // a matching link still wins
  EXPECT_FALSE(move.TryGetCombo(inputType::AttackD, 0.91f, found, &fallback, inputType::None));
  EXPECT_EQ(found, nullptr);

  move._linkable = false;
  EXPECT_FALSE(move.TryGetCombo(inputType::AttackD, 0.7f, found, &fallback, inputType::None));
}

// Given an input, CanDoCombo matches the hold link by its `_input`, AttackC, although TryGetCombo
// needs AttackB held to open that link. A true result is therefore no promise that the press
// starts a move.
TEST_F(MoveChain, CanDoComboByWindowAndByInput) {
  EXPECT_FALSE(move.CanDoCombo(0.1f));
  EXPECT_TRUE(move.CanDoCombo(0.2f));
  EXPECT_TRUE(move.CanDoCombo(0.8f));
  EXPECT_FALSE(move.CanDoCombo(0.85f));
  EXPECT_TRUE(move.CanDoCombo(0.25f, inputType::AttackC));  // the hold link's input
  EXPECT_FALSE(move.CanDoCombo(0.25f, inputType::AttackA));
  EXPECT_TRUE(move.CanDoCombo(0.3f, inputType::AttackA));
  EXPECT_FALSE(move.CanDoCombo(0.6f, inputType::AttackC));

  move._linkable = true;
  move._linkableRange._start = 0.8f;
  move._linkableRange._end = 1.0f;
  EXPECT_TRUE(move.CanDoCombo(1.0f));
  // AttackE belongs to no link; the linkable range alone lets it through.
  EXPECT_TRUE(move.CanDoCombo(0.9f, inputType::AttackE));
}

TEST_F(MoveChain, ComboInputsListOpenLinksInOrderAndIsNeverEmpty) {
  using I = inputType;
  EXPECT_EQ(move.GetComboMoveInput(0.1f), std::vector<I>{I::None});
  EXPECT_EQ(move.GetComboMoveInput(0.9f), std::vector<I>{I::None});
  EXPECT_EQ(move.GetComboMoveInput(0.25f), std::vector<I>{I::AttackC});
  // AttackA appears twice, once for `next` and once for `late`: duplicates are kept, in link
  // order.
  EXPECT_EQ(move.GetComboMoveInput(0.35f), (std::vector<I>{I::AttackC, I::AttackA, I::AttackA}));
  EXPECT_EQ(move.GetComboMoveInput(0.6f), std::vector<I>{I::AttackA});
}

TEST(MoveOrder, UnsortedArraysAreNamed) {
  Move m;
  m._particles = {At<ParticleFrameData>(0.1f), At<ParticleFrameData>(0.1f)};  // ties are fine
  m._sounds = {At<SoundFrameData>(0.3f), At<SoundFrameData>(0.2f)};
  // Beams are compared by start: 0.5 before 0.2 is out of order even though the ends, 0.6 and 1,
  // ascend.
  m._beams = {Beam(0.5f, 0.6f), Beam(0.2f, 1)};
  EXPECT_EQ(m.UnsortedArrays(), (std::vector<std::string>{"_beams", "_sounds"}));
}

}  // namespace
}  // namespace Bravik::FightSystem
