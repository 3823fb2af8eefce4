/*
 * Drives a character's movement one fixed step at a time against box floors and walls and checks
 * where it ends up. Step calls ManagedFixedUpdate directly, so each test chooses how many 0.02 s
 * steps run; at forward speed 5 a step covers 0.1 units. Terrain and obstacles sit on separate
 * layers named by the setup's masks, and the character follows the first as ground and is stopped
 * by the second. Tests that rebuild the world between cases call engine().Reset() and then
 * SetUp(), which restores the shared defaults, so a case's own values must be written after it.
 */
#include "FightTestSupport.h"

#include "engine/animation/AnimationClip.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsSystem.h"
#include "fight/Character.h"
#include "fight/Move.h"
#include "support/Fighter.h"
#include "support/StatBlock.h"

#include <cmath>
#include <memory>
#include <string>

namespace Bravik::FightSystem::test {
namespace {

using eng::test::StatBlock;

constexpr int kTerrain = 8;
constexpr int kObstacle = 10;

// Floor and wall boxes, and characters of a 2-unit capsule on a kinematic body (origin at the
// feet, cast spheres at 0.5 and 1.5, radius 0.5, step 0.3).
class CharacterMovementTest : public FightTest {
 protected:
  // Also called by tests after engine().Reset(), so the physics system is registered again each
  // time and data._stats is rewritten whole.
  void SetUp() override {
    FightTest::SetUp();
    engine().AddSystem(&physics);
    _setup._terrainLayer = 1 << kTerrain;
    _setup._obstacleLayer = 1 << kObstacle;
    _setup._gravityMultiplier = 2.5f;
    _setup._maximumGravity = -30;
    _setup._globalDrag = 6;
    // forward speed 5, rotation speed 10, movement drag 1
    data._stats = StatBlock{.health = 100, .shieldRecoveryDelay = 1, .shieldRecoverySpeed = 1, .forwardSpeed = 5,
                            .rotationSpeed = 10, .movementDrag = 1, .groundRecoveryTime = 1, .damage = 1};
  }

  eng::SceneObject& Box(const std::string& name, int layer, const eng::Vec3& centre, const eng::Vec3& size) {
    eng::SceneObject& o = scene().CreateObject(name);
    o.SetLayer(layer);
    o.GetTransform().SetPosition(centre);
    o.AddComponent<eng::BoxCollider>().SetSize(size);
    return o;
  }
  // A floor whose top is at `top`, spanning x and z in [min, max].
  void Floor(float top = 0, eng::Vec2 min = {-50, -50}, eng::Vec2 max = {50, 50}) {
    // Vec2.y carries world z. Floor(0, {-5, -5}, {5, 5}) gives a box centred at (0, -0.5, 0) with
    // size (10, 1, 10), which puts its upper face at y 0.
    const eng::Vec2 centre = (min + max) * 0.5f, size = max - min;
    Box("Floor", kTerrain, {centre.x, top - 0.5f, centre.y}, {size.x, 1, size.y});
  }
  // A wall of `thickness` whose face towards -x is at x = `face`.
  void Wall(float face, float thickness = 1) {
    // Wall(3) is centred at x 3.5 and fills x 3 to 4, y -1 to 3 and z -20 to 20, long enough that
    // no walker here reaches an end of it.
    Box("Wall", kObstacle, {face + thickness * 0.5f, 1, 0}, {thickness, 4, 40});
  }

  Character& Make(const eng::Vec3& at, const std::string& name = "Fighter") {
    // Layer 11 is in neither mask from SetUp, so characters are not obstacles to each other unless
    // a test adds that bit.
    Character& c = eng::test::MakeFighter(scene(), data, {.name = name, .at = at, .layer = 11});
    c.Owner().SetActive(true);
    Frames(1);
    return c;
  }

  static eng::Vec3 At(const Character& c) { return c.GetTransform().Position(); }
  // One physics step of the character alone, at the fixed 0.02 s.
  static void Step(Character& c) { c.ManagedFixedUpdate(); }

  eng::PhysicsSystem physics;
  CharacterData data;
};

TEST_F(CharacterMovementTest, CreationBuildsTheCollisionPointsAndThePenetrationShape) {
  Floor();
  Character& c = Make({2, 0, 3});
  const CollisionSettings& s = c._collisionSettings;
  ASSERT_TRUE(s._topPoint && s._bottomPoint);
  EXPECT_EQ(s._topPoint->Position(), eng::Vec3(2, 1.5f, 3));
  EXPECT_EQ(s._bottomPoint->Position(), eng::Vec3(2, 0.5f, 3));
  EXPECT_FLOAT_EQ(s._height, 1.5f);
  EXPECT_EQ(s.TopPoint({0, 0, 0}), eng::Vec3(0, 1.5f, 0));
  ASSERT_NE(c.BodyCenter(), nullptr);
  EXPECT_EQ(c.BodyCenter()->Position(), eng::Vec3(2, 1, 3));
  ASSERT_NE(c.BodyBottom(), nullptr);
  EXPECT_EQ(c.BodyBottom()->Position(), eng::Vec3(2, 0, 3));
  const eng::CapsuleCollider* shape = c.Movement().PhysicsCollider();
  ASSERT_NE(shape, nullptr);
  EXPECT_FLOAT_EQ(shape->Radius(), 0.55f);
  EXPECT_FLOAT_EQ(shape->Height(), 2.0f);
  // The centre is lowered by a quarter of the step height: 1 - 0.075 = 0.925, so with height 2 the
  // shape spans y -0.075 to 1.925.
  EXPECT_NEAR(shape->GetTransform().Position().y, 1 - 0.3f * 0.25f, 1e-5);
  EXPECT_FALSE(shape->InWorld()) << "only penetration tests use it";
}

TEST_F(CharacterMovementTest, FallingLandsOnTheFloorAtTheCappedFallSpeed) {
  for (float authored : {-30.0f, 30.0f}) {  // the floor is a fall speed whichever sign it is written with
    SCOPED_TRACE(authored);
    engine().Reset();
    SetUp();
    // Must follow SetUp, which writes -30 again.
    _setup._maximumGravity = authored;
    Floor();
    Character& c = Make({0, 40, 0});
    bool sawDownwardBody = false;
    float lowest = 0;
    for (int i = 0; i < 200 && !c.IsGrounded(); ++i) {
      Step(c);
      sawDownwardBody |= c._bodyVelocity.y < 0;
      lowest = std::min(lowest, c._velocity.y);
    }
    ASSERT_TRUE(c.IsGrounded());
    EXPECT_TRUE(sawDownwardBody);
    EXPECT_FLOAT_EQ(lowest, -30) << "never below the floor";
    // At 30 units a second a full step covers 0.6 units, so feet within 0.005 of the floor mean
    // the landing step is cut short at the contact.
    EXPECT_NEAR(At(c).y, 0, 0.005) << "feet on the floor";
    for (int i = 0; i < 20; ++i) Step(c);
    EXPECT_TRUE(c.IsGrounded());
    EXPECT_NEAR(At(c).y, 0, 0.005) << "stays on it";
    EXPECT_FLOAT_EQ(c._velocity.y, -30) << "keeps the floor speed while standing";
  }
}

TEST_F(CharacterMovementTest, WalkingIntoAWallStopsAndADiagonalSlidesAlongIt) {
  Floor();
  Wall(3);
  Character& c = Make({0, 0, 0});
  c.Move({1, 0});
  // Sixty steps are 6 units of walking, twice the distance to the wall face. Contact comes at 3 -
  // 0.5 = 2.5, the face less the cast radius.
  for (int i = 0; i < 60; ++i) Step(c);
  EXPECT_LE(At(c).x, 2.5f + 1e-3f) << "the capsule never enters the wall";
  EXPECT_GT(At(c).x, 2.3f) << "it got there";
  EXPECT_NEAR(At(c).z, 0, 1e-4);

  const float s = std::sqrt(0.5f);
  c.Move({s, s});
  const float z0 = At(c).z;
  for (int i = 0; i < 50; ++i) Step(c);  // 1 s
  EXPECT_LE(At(c).x, 2.5f + 1e-3f);
  // With s = 0.7071 the z speed is about 3.54, so one second of sliding covers about 3.54 units
  // while x stays blocked.
  EXPECT_NEAR(At(c).z - z0, 5 * s, 0.05f) << "slides at the along-wall part of the speed";
  EXPECT_TRUE(c.IsGrounded());
}

TEST_F(CharacterMovementTest, AThinWallIsNeverPassedAtAnySpeed) {
  // The body overlaps the 0.05 wall during only 1.05 units of travel, so a step of 1.2 could jump
  // from one side to the other. Testing end positions alone would miss that; the path between them
  // has to be tested too.
  for (float speed : {5.0f, 25.0f, 60.0f}) {  // 0.1, 0.5 and 1.2 units a step
    SCOPED_TRACE(speed);
    engine().Reset();
    SetUp();
    data._stats._forwardSpeed = speed;
    Floor();
    Wall(3, 0.05f);
    Character& c = Make({0, 0, 0});
    c.Move({1, 0});
    for (int i = 0; i < 100; ++i) {
      Step(c);
      ASSERT_LE(At(c).x, 2.5f + 1e-3f) << "step " << i;
    }
  }
}

// Knocked into a ledge too high to step onto, the body overlaps it with the shortest way out
// over the top. It walks out along the ledge or away from it, and only deeper in is refused.
TEST_F(CharacterMovementTest, ABodyInsideALedgeWalksOutAnyWayButDeeper) {
  struct Case {
    eng::Vec2 walk;
    bool out;
  };
  // The last walk heads for the ledge's middle at x 0.3 and is the only one that deepens the
  // overlap. An unhindered walk covers 2.5 units, so a body held fast clearly fails the 1.0 limit.
  const Case cases[] = {{{-1, 0}, true}, {{0, 1}, true}, {{0, -1}, true}, {{1, 0}, false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "walk " << k.walk.x << "," << k.walk.y);
    engine().Reset();
    SetUp();
    Floor();
    Box("Ledge", kObstacle, {0.3f, 0.25f, 0}, {1, 0.5f, 3});  // x -0.2..0.8, top 0.5, above a step
    Character& c = Make({0, 0, 0});
    c.Move(k.walk);
    for (int i = 0; i < 25; ++i) Step(c);  // 0.5 s at 5 units a second
    const eng::Vec3 moved = At(c);
    if (k.out)
      EXPECT_GT(std::hypot(moved.x, moved.z), 1.0f) << "walked out, at " << moved.x << "," << moved.z;
    else
      EXPECT_LT(moved.x, 0.05f) << "not through the ledge";
  }
}

TEST_F(CharacterMovementTest, APushIsADisplacementEachStepDecayedByDrag) {
  Floor();
  Character& c = Make({0, 0, 0});
  // Landing first matters, because in the air only a quarter of the drag would apply.
  for (int i = 0; i < 5; ++i) Step(c);
  ASSERT_TRUE(c.IsGrounded());
  c.SetExtraForce({1, 0, 0});
  Step(c);
  const float k = 1 * 6;  // movement drag x global drag
  // Drag acts before the move: 1 - 6 x 0.02 = 0.88 is both the force that is left and the distance
  // travelled.
  EXPECT_NEAR(c._extraForce.x, 1 - k * 0.02f, 1e-5);
  EXPECT_NEAR(At(c).x, 1 - k * 0.02f, 1e-4) << "moved by the decayed push, once";

  c.SetExtraForce({0.03f, 0, 0});
  Step(c);
  // Drag alone would leave 0.0264, so an exact zero shows the cut-off at work.
  EXPECT_EQ(c._extraForce, eng::Vec3(0)) << "a push too small to matter is dropped";

  c.ActivateDrag(false);
  c.SetExtraForce({0.5f, 0, 0});
  Step(c);
  EXPECT_FLOAT_EQ(c._extraForce.x, 0.5f) << "drag switched off";
  c.ActivateDrag(true);

  // In the air the drag is a quarter.
  Character& flier = Make({10, 30, 0}, "Flier");
  // Without gravity the flier stays ungrounded, and the force left is 1 - 6 x 0.25 x 0.02 = 0.97.
  flier.ActivateGravity(false);
  flier.SetExtraForce({1, 0, 0});
  Step(flier);
  ASSERT_FALSE(flier.IsGrounded());
  EXPECT_NEAR(flier._extraForce.x, 1 - k * 0.25f * 0.02f, 1e-5);
}

TEST_F(CharacterMovementTest, TurningIsLimitedByTheRotationSpeedAndStaysUpright) {
  Floor();
  Character& c = Make({0, 0, 0});
  const float dt = eng::Time::DeltaTime();
  ASSERT_GT(dt, 0);
  c.Move({1, 0});  // face +x, 90 degrees away
  // A turn covers the fraction rotation speed x dt of the remaining angle, capped at 1. With a
  // 1/60 s frame that is 10 / 60 of 90 degrees, or 15.
  const float expected = 90 * std::min(1.0f, 10 * dt);
  EXPECT_NEAR(eng::Math::Angle(eng::Math::Forward, c.GetTransform().Forward()), expected, 0.1f);
  EXPECT_GT(c.GetTransform().Forward().x, 0) << "towards the steering direction";

  // The second argument makes the turn instant and the third multiplies the turn speed. The 1000
  // drives the fraction to its cap, and of the three angles only the yaw of 180 is kept.
  c.SetRotation(eng::Math::Euler(40, 180, 20), false, 1000, false);
  EXPECT_NEAR(c.GetTransform().Forward().z, -1, 1e-4) << "a large multiplier turns all the way";
  EXPECT_NEAR(c.GetTransform().Up().y, 1, 1e-5) << "no pitch or roll";

  c.SetRotation(eng::Math::Euler(0, 90, 0), true, 1, false);
  EXPECT_NEAR(c.GetTransform().Forward().x, 1, 1e-4) << "instant";
}

TEST_F(CharacterMovementTest, StunnedOrDeadCharactersDoNotSteerOrTurnUnlessForced) {
  Floor();
  Character& c = Make({0, 0, 0});
  for (int i = 0; i < 3; ++i) Step(c);
  HitData hit;
  hit._hitType = hitType::Hit;
  hit._damage = 1;
  hit._stunTime = 1;
  // No frame or step runs after this hit, so the 1 s stun holds for the rest of the test.
  c.Damage(nullptr, hit, DeathTypeReference(0), 0);
  ASSERT_TRUE(c.Stunned());
  c.Move({1, 0});
  EXPECT_EQ(c._moveInput, eng::Vec2(0));
  EXPECT_NEAR(c.GetTransform().Forward().z, 1, 1e-5);
  EXPECT_EQ(c.GetMoveInput({5, 0, 0}), eng::Vec2(0));
  // The last two arguments are instant and forced; a stun blocks even an instant turn unless it is
  // forced.
  c.LookAt({5, 0, 0}, true, false);
  EXPECT_NEAR(c.GetTransform().Forward().z, 1, 1e-5);
  c.LookAt({5, 0, 0}, true, true);
  EXPECT_NEAR(c.GetTransform().Forward().x, 1, 1e-5) << "forced";
}

TEST_F(CharacterMovementTest, AMoveSteersOnlyInsideItsWindows) {
  Floor();
  Move slash;
  slash._id = "slash";
  slash._inputControl = {};
  slash._inputControl._start = 0.5f;
  slash._inputControl._end = 1;
  slash._inputControl._enabled = true;
  slash._rotation._start = 0;
  slash._rotation._end = 0.2f;
  slash._rotation._instant = true;
  // The second argument is the move's time, checked against two independent windows: at 0.1
  // turning is open and steering shut, at 0.7 steering is open.
  EXPECT_FALSE(CharacterMovement::CanMove(&slash, 0.1f));
  EXPECT_TRUE(CharacterMovement::CanRotate(&slash, 0.1f));
  EXPECT_FALSE(CharacterMovement::CanRotate(&slash, 0.3f));
  EXPECT_TRUE(CharacterMovement::CanMove(&slash, 0.7f));
  // With no move running, nothing restricts steering.
  EXPECT_TRUE(CharacterMovement::CanMove(nullptr, 0));
  slash._inputControl._enabled = false;
  EXPECT_FALSE(CharacterMovement::CanMove(&slash, 0.7f)) << "a window switched off";
}

TEST_F(CharacterMovementTest, TheEdgeOfTheGroundIsNeverLeftWalkingOrPushed) {
  Floor(0, {-5, -5}, {5, 5});
  Character& c = Make({0, 0, 0});
  c.Move({1, 0});
  // These steps ask for 15 units, but the floor ends at 5 with nothing below it.
  for (int i = 0; i < 150; ++i) Step(c);
  EXPECT_LE(At(c).x, 5.0f);
  EXPECT_GT(At(c).x, 4.8f);
  EXPECT_TRUE(c.IsGrounded());
  EXPECT_NEAR(At(c).y, 0, 0.005) << "held on the floor, not sinking at the edge";

  Character& pushed = Make({0, 0, 2}, "Pushed");
  // Under ground drag this push would add up to 3 x 0.88 / 0.12 = 22 units, so the edge has to
  // stop forces as well as walking.
  pushed.SetExtraForce({3, 0, 0});
  for (int i = 0; i < 100; ++i) Step(pushed);
  EXPECT_LE(At(pushed).x, 5.0f);
  EXPECT_NEAR(At(pushed).y, 0, 0.005) << "still on the floor";
}

TEST_F(CharacterMovementTest, ALowStepIsFollowedAndAHighLedgeIsFallenFrom) {
  struct Case {
    float drop;
    bool glued;
  } cases[] = {{0.2f, true}, {0.35f, true}, {2.0f, false}};  // reach below: step 0.3 + step length 0.1
  for (const Case& k : cases) {
    SCOPED_TRACE(k.drop);
    engine().Reset();
    SetUp();
    Floor(0, {-10, -10}, {2, 10});
    // Unlike the bare edge in the test above, this one has ground beneath it, so the character can
    // leave it, by following or by falling.
    Floor(-k.drop, {2, -10}, {20, 10});
    Character& c = Make({0, 0, 0});
    for (int i = 0; i < 5; ++i) Step(c);
    c.Move({1, 0});
    // Both outcomes end on the lower floor, so lost contact has to be noted during the walk across
    // x 2.
    bool airborne = false;
    for (int i = 0; i < 40; ++i) {  // 4 units at 5 a second
      Step(c);
      airborne |= !c.IsGrounded();
    }
    c.Move({0, 0});
    for (int i = 0; i < 50; ++i) Step(c);
    EXPECT_EQ(!airborne, k.glued);
    EXPECT_NEAR(At(c).y, -k.drop, 0.005) << "on the lower floor in the end";
  }
}

// A character standing still keeps its last ground answer while nothing on the ground layers
// changes; each change below must be seen on the next step.
TEST_F(CharacterMovementTest, AStandingCharacterSeesItsGroundChange) {
  Floor(0, {-10, -10}, {10, 10});
  Character& c = Make({0, 0, 0});
  for (int i = 0; i < 100; ++i) Step(c);  // until the fall speed is capped: the same fall each step
  ASSERT_TRUE(c.IsGrounded());
  ASSERT_FLOAT_EQ(c._velocity.y, -30);
  const float standing = At(c).y;
  for (int i = 0; i < 10; ++i) Step(c);
  EXPECT_NEAR(At(c).y, standing, 1e-5) << "standing still changes nothing";
  // A wall elsewhere is on another layer: the ground answer stays.
  Wall(5);
  Step(c);
  EXPECT_NEAR(At(c).y, standing, 1e-5);
  EXPECT_TRUE(c.IsGrounded());
  // A raised floor under the feet lifts the character onto it.
  eng::SceneObject& plate = Box("Plate", kTerrain, {0, 0.1f, 0}, {2, 0.2f, 2});
  // The plate's top at 0.2 is below the 0.3 step height, so a single step is enough to be lifted
  // onto it.
  Step(c);
  EXPECT_NEAR(At(c).y, 0.2f, 0.005) << "on the plate";
  for (int i = 0; i < 10; ++i) Step(c);
  plate.SetActive(false);
  // The 0.2 drop is within the 0.4 reach below, so the floor is found again in the same step.
  Step(c);
  EXPECT_NEAR(At(c).y, 0, 0.005) << "back on the floor once the plate is gone";
  // The floor moved away: the character is over nothing and falls.
  eng::SceneObject* floor = scene().Find("Floor");
  ASSERT_NE(floor, nullptr);
  // The 20-wide floor now covers x 30 to 50. Here the ground leaves the character, not the
  // reverse, so it falls where a walker would have been held at an edge.
  floor->GetTransform().SetPosition({40, -0.5f, 0});
  Step(c);
  for (int i = 0; i < 10; ++i) Step(c);
  EXPECT_FALSE(c.IsGrounded());
  EXPECT_LT(At(c).y, -0.5f) << "falls where the floor was";
}

TEST_F(CharacterMovementTest, AnUpwardPushRisesThenFallsBackToTheFloor) {
  Floor();
  Character& c = Make({0, 0, 0});
  for (int i = 0; i < 5; ++i) Step(c);
  c.SetExtraForce({0, 0.5f, 0});
  // The push still holds 0.44 after drag, enough to break ground contact in one step.
  Step(c);
  EXPECT_FALSE(c.IsGrounded());
  EXPECT_GT(c._bodyVelocity.y, 0);
  bool cameDown = false;
  int steps = 0;
  for (; steps < 200 && !c.IsGrounded(); ++steps) {
    Step(c);
    cameDown |= c._bodyVelocity.y < 0;
  }
  // The sign matters beyond this test: CharacterTest.cpp expects a knocked-up character to play
  // its fall clip once _bodyVelocity.y is negative.
  EXPECT_TRUE(cameDown) << "the body velocity turns negative on the way down";
  EXPECT_TRUE(c.IsGrounded());
  EXPECT_NEAR(At(c).y, 0, 0.005);
}

TEST_F(CharacterMovementTest, ATeleportIsNotOverwrittenByTheNextStep) {
  Floor();
  Character& c = Make({0, 0, 0});
  c.SetExtraForce({1, 0, 0});
  c.Move({1, 0});
  c.TeleportBody({7, 3, -2});
  // The walk and the pending push both skip this step; moving by either, or falling, would fail
  // the exact comparison.
  Step(c);
  EXPECT_EQ(At(c), eng::Vec3(7, 3, -2));
  Step(c);
  EXPECT_NE(At(c), eng::Vec3(7, 3, -2)) << "moves again after one skipped step";
}

TEST_F(CharacterMovementTest, ACharacterStartingInsideAWallIsPushedOutSideways) {
  Floor();
  Wall(3);
  // At 2.6 the body reaches x 3.1, just inside the face, so the short way out is back towards -x.
  Character& c = Make({2.6f, 0, 0});
  for (int i = 0; i < 3; ++i) Step(c);
  EXPECT_NEAR(At(c).x, 3 - 0.55f, 0.02f) << "out to the penetration shape's radius";
  EXPECT_NEAR(At(c).y, 0, 0.005);
}

TEST_F(CharacterMovementTest, AMoveWithoutCharacterCollisionPassesThroughCharactersButNotWalls) {
  // Make puts characters on layer 11, so this bit turns them into obstacles for each other.
  _setup._obstacleLayer = (1 << kObstacle) | (1 << 11);
  Floor();
  Wall(6);
  Character& other = Make({3, 0, 0}, "Other");
  // The move refers to the clip by raw pointer, so the test keeps ownership until it ends.
  std::unique_ptr<eng::AnimationClip> clip = eng::AnimationClip::Parse(R"({"length": 1})", "test-clip");
  Move dash;
  dash._id = "dash";
  dash._animation = eng::AssetRef<eng::AnimationClip>(clip.get());
  data._attack1 = eng::AssetRef<Move>(&dash);
  dash._inputControl._start = 0;
  // The window has to stay open while the dash runs, or the steering below would be refused.
  dash._inputControl._end = 100;
  dash._inputControl._enabled = true;
  for (bool through : {false, true}) {
    SCOPED_TRACE(through);
    dash._disableCharacterCollision = through;
    // The world is not reset between the two rounds: the first dasher still stands in the way, so
    // the second passes through it as well as through Other.
    Character& c = Make({0, 0, 0}, "Dasher" + std::to_string(through));
    c.Attack(inputType::AttackA);
    ASSERT_EQ(c.RunningMove(), &dash);
    c.Move({1, 0});
    for (int i = 0; i < 100; ++i) Step(c);
    // Two radii of 0.5 stop the solid dash at about 3 - 1 = 2.
    if (through)
      EXPECT_NEAR(At(c).x, 6 - 0.55f, 0.01f) << "stopped by the wall only, at the penetration shape's radius";
    else
      EXPECT_LT(At(c).x, 2.1f) << "stopped by the other character";
  }
  (void)other;
}

}  // namespace
}  // namespace Bravik::FightSystem::test
