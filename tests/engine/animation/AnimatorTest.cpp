/*
 * Tests the component that puts animation onto a model's bones: root motion, parameters that start
 * clips, its own playback and fades, rebinding and culling. It works in two ways. Alone, it plays
 * clips itself as frames run. With a ClipPlayer on the same object it is driven, and the tests
 * advance the player and read the result from the animator or the bones. Tests that need exact
 * times call Advance with steps of 1/64 s, and the others run engine frames.
 */
#include "AnimationTestSupport.h"

namespace eng::test {
namespace {

class AnimatorTest : public AnimationTest {
 protected:
  // Walks 2 units forward and turns 90 degrees over one second.
  const AnimationClip* Stride(int wrap = 1) {
    // Root motion keys are time, x, z and yaw. The default wrap mode 1 plays once and 2 loops.
    return Clip(R"({"length": 1, "wrapMode": )" + std::to_string(wrap) +
                R"(, "rootMotion": [[0, 0, 0, 0], [1, 0, 2, 90]]})");
  }
};

TEST_F(AnimatorTest, RootMotionOfTheFrameIsInWorldSpace) {
  Model m = MakeModel();
  m.root->GetTransform().SetEulerAngles({0, 90, 0});  // facing +x
  ClipPlayer& p = m.root->AddComponent<ClipPlayer>();
  p.AddClip(Stride(), "Dash");
  p.Play("Dash");
  // 32 steps of 1/64 s are half a second, so half of the 2 units forward. The motion of several
  // steps within one frame adds up, and the model's turn of 90 degrees sends it along +x.
  for (int i = 0; i < 32; ++i) p.Advance(kStep);
  Animator& a = *p.GetAnimator();
  const Vec3 d = a.DeltaPosition();
  EXPECT_NEAR(d.x, 1.0f, 1e-4f);
  EXPECT_NEAR(d.y, 0.0f, 1e-4f);
  EXPECT_NEAR(d.z, 0.0f, 1e-4f);
  EXPECT_NEAR(Math::Angle(a.DeltaRotation(), Math::Euler(0, 45, 0)), 0, 0.01f);
  // The owner applies it: the model has not moved.
  EXPECT_EQ(m.root->GetTransform().Position(), Vec3(0));
}

TEST_F(AnimatorTest, LoopingRootMotionKeepsGoingAcrossPasses) {
  Model m = MakeModel();
  ClipPlayer& p = m.root->AddComponent<ClipPlayer>();
  p.AddClip(Clip(R"({"length": 0.5, "wrapMode": 2, "rootMotion": [[0, 0, 0, 0], [0.5, 0, 1, 0]]})"), "Walk");
  p.Play("Walk");
  // Each pass moves 1 unit, so one and a half passes give 1.5. Taking the difference of the
  // sampled positions across the restart would instead subtract the finished pass.
  for (int i = 0; i < 48; ++i) p.Advance(kStep);  // 0.75 s: one and a half passes
  EXPECT_NEAR(p.GetAnimator()->DeltaPosition().z, 1.5f, 1e-4f);
}

TEST_F(AnimatorTest, ApplyRootMotionMovesTheAnimatorsObject) {
  Model m = MakeModel();
  Animator& a = m.root->AddComponent<Animator>();
  // The animator exists before the player is added, so the player takes this one over together
  // with its setting.
  a.SetApplyRootMotion(true);
  ClipPlayer& p = m.root->AddComponent<ClipPlayer>();
  p.AddClip(Stride(), "Dash");
  p.Play("Dash");
  for (int i = 0; i < 64; ++i) p.Advance(kStep);
  const Vec3 at = m.root->GetTransform().Position();
  // It turns while it walks, so the path curves to the right (+x) of straight ahead.
  EXPECT_GT(at.x, 0.5f);
  // Two units along a quarter circle end near 1.27 on both axes (2 divided by half of pi). A
  // straight walk would leave x at 0, and a turn made before the walk would leave z at 0.
  EXPECT_GT(at.z, 0.5f);
  EXPECT_NEAR(Math::Angle(m.root->GetTransform().Rotation(), Math::Euler(0, 90, 0)), 0, 0.05f);
}

TEST_F(AnimatorTest, DeltaPositionIsZeroInAFrameWithoutSteps) {
  Model m = MakeModel();
  ClipPlayer& p = m.root->AddComponent<ClipPlayer>();
  p.AddClip(Stride(2), "Walk");
  p.Play("Walk");
  // 1/60 s frames against 0.02 s steps: some frames have a step, some none.
  int withSteps = 0, without = 0;
  // 12 frames of 1/60 s are 0.2 s, room for about 10 steps of 0.02 s, so a few frames are left
  // without a step.
  for (int i = 0; i < 12; ++i) {
    const float before = p.GetState("Walk")->Time();
    Frames(1);
    // The time of the looping clip changes just when a step ran. 0.2 s stay far from its end at 1
    // s, so a wrap cannot confuse the comparison.
    const bool stepped = p.GetState("Walk")->Time() != before;
    const float moved = Math::Magnitude(p.GetAnimator()->DeltaPosition());
    if (stepped) {
      ++withSteps;
      EXPECT_GT(moved, 0);
    } else {
      ++without;
      // Exactly zero: an owner that applies the motion every frame would otherwise apply the last
      // step's motion twice.
      EXPECT_EQ(moved, 0);
    }
  }
  EXPECT_GT(withSteps, 0);
  EXPECT_GT(without, 0);
}

TEST_F(AnimatorTest, BoolAndTriggerParameters) {
  Model m = MakeModel();
  Animator& a = m.root->AddComponent<Animator>();
  const AnimationClip* open = HoldX("Body", 2);
  const AnimationClip* shut = HoldX("Body", 0);
  const AnimationClip* shake = HoldX("Body", 5);
  auto rule = [](const char* name, bool trigger, bool value, const AnimationClip* clip) {
    Animator::ParameterClip p;
    p._parameter = name;
    p._trigger = trigger;
    p._value = value;
    p._clip = AssetRef<AnimationClip>(clip);
    // Without a fade the new clip has full weight at once, so a single frame is enough to read its
    // exact position below.
    p._fadeLength = 0;
    return p;
  };
  // A bool needs one rule for each value that should start a clip, here one for opening and one
  // for shutting. A trigger needs a single rule.
  a._parameterClips = {rule("Open", false, true, open), rule("Open", false, false, shut), rule("Shake", true, true, shake)};

  // A parameter that was never set reads as false.
  EXPECT_FALSE(a.GetBool("Open"));
  a.SetBool("Open", true);
  EXPECT_TRUE(a.GetBool("Open"));
  EXPECT_TRUE(a.GetBool(Animator::StringToHash("Open")));
  // The clip is chosen inside SetBool, before a frame runs. The bones follow with the next frame.
  EXPECT_EQ(a.CurrentClip(), open);
  Frames(1);
  EXPECT_FLOAT_EQ(m.body->LocalPosition().x, 2);
  a.SetBool("Open", false);
  EXPECT_EQ(a.CurrentClip(), shut);

  // A trigger with a clip is consumed at once; one without stays set until reset.
  a.SetTrigger("Shake");
  EXPECT_FALSE(a.GetTrigger("Shake"));
  EXPECT_EQ(a.CurrentClip(), shake);
  // No rule names this trigger, so nothing consumes it.
  a.SetTrigger("show");
  EXPECT_TRUE(a.GetTrigger("show"));
  a.ResetTrigger("show");
  EXPECT_FALSE(a.GetTrigger("show"));
}

TEST_F(AnimatorTest, OwnPlaybackCrossFadesTwoClipsEachFrame) {
  Model m = MakeModel();
  Animator& a = m.root->AddComponent<Animator>();
  // Wrap mode 2 and a length of 1 s keep both clips running for the whole test, so the fade alone
  // changes the position.
  a.Play(HoldX("Body", 0, 1, 2));
  Frames(1);
  a.CrossFade(HoldX("Body", 1, 1, 2), 0.5f);
  Frames(15);  // a quarter second: halfway through the fade
  EXPECT_NEAR(m.body->LocalPosition().x, 0.5f, 0.05f);
  Frames(30);
  // 45 frames are 0.75 s, past the 0.5 s fade, so nothing of the first clip is left in the pose.
  EXPECT_FLOAT_EQ(m.body->LocalPosition().x, 1);
}

TEST_F(AnimatorTest, AClipPlayerTakesTheAnimatorOver) {
  Model m = MakeModel();
  Animator& a = m.root->AddComponent<Animator>();
  ClipPlayer& p = m.root->AddComponent<ClipPlayer>();
  EXPECT_TRUE(a.Driven());
  EXPECT_EQ(p.GetAnimator(), &a);
  // A driven animator does not start clips of its own, so its current clip stays null and the
  // player alone decides the pose.
  a.Play(HoldX("Body", 3));
  EXPECT_EQ(a.CurrentClip(), nullptr);
}

TEST_F(AnimatorTest, RebindAfterTheBonesWereReplacedAndRestPosesSurvive) {
  Model m = MakeModel();
  ClipPlayer& p = m.root->AddComponent<ClipPlayer>();
  p.AddClip(Clip(R"({"length": 1, "tracks": [{"path": "Arm", "position": [[0, 2, 0, 0]]}]})"), "Reach");
  p.AddClip(HoldX("Body", 0.5f, 1, 2), "Idle");
  p.Play("Reach");
  p.Advance(kStep);
  EXPECT_FLOAT_EQ(m.arm->LocalPosition().x, 2);

  // Rebinding a posed model keeps the authored rest: switching to a clip that leaves the arm
  // out puts it back at 0.5, not at the posed 2.
  p.GetAnimator()->Rebind();
  p.Play("Idle");
  p.Advance(kStep);
  p.Play("Reach");
  p.Advance(kStep);
  p.Play("Idle");
  p.Advance(kStep);
  EXPECT_FLOAT_EQ(m.arm->LocalPosition().x, 0.5f);

  // A new arm under the same name (a skin swap) is found again.
  Engine::Instance().DestroyImmediate(m.arm->Owner());
  SceneObject& arm = scene().CreateObject("Arm", m.body);
  // No Rebind is called after the swap: the missing bone is noticed and looked up again by name.
  p.Play("Reach");
  p.Advance(kStep);
  EXPECT_FLOAT_EQ(arm.GetTransform().LocalPosition().x, 2);
}

TEST_F(AnimatorTest, AvatarSwapBindsToAnotherHierarchy) {
  Model m = MakeModel();
  Model skin = MakeModel("Skin");
  ClipPlayer& p = m.root->AddComponent<ClipPlayer>();
  p.AddClip(HoldX("Body", 4, 1, 2), "Idle");
  p.Play("Idle");
  p.Advance(kStep);
  EXPECT_FLOAT_EQ(m.body->LocalPosition().x, 4);
  // The player and its running clip stay as they are. The bones are now looked up below the other
  // model's root.
  p.GetAnimator()->SetAvatarRoot(&skin.root->GetTransform());
  EXPECT_EQ(p.GetAnimator()->FindBone("Body"), skin.body);
  p.Advance(kStep);
  EXPECT_FLOAT_EQ(skin.body->LocalPosition().x, 4);
  p.GetAnimator()->SetAvatarRoot(nullptr);
  // Null gives the animator back its own object as the root.
  EXPECT_EQ(&p.GetAnimator()->AvatarRoot(), &m.root->GetTransform());
}

TEST_F(AnimatorTest, CullingModes) {
  struct Case {
    Animator::CullingMode mode;
    bool timeMoves, bonesMove;
  };
  const Case cases[] = {{Animator::CullingMode::AlwaysAnimate, true, true},
                        {Animator::CullingMode::CullUpdateTransforms, true, false},
                        {Animator::CullingMode::CullCompletely, false, false}};
  for (const Case& c : cases) {
    // The cases share one test, so the engine is reset by hand between them. The clips belong to
    // the fixture and outlive the reset.
    Engine::Instance().Reset();
    Model m = MakeModel();
    ClipPlayer& p = m.root->AddComponent<ClipPlayer>();
    // The keys make x equal to the clip's time, which lets the final check compare the two
    // directly.
    AnimationState* s = p.AddClip(Clip(R"({"length": 1, "tracks": [{"path": "Body", "interpolation": 1,
        "position": [[0, 0, 0, 0], [1, 1, 0, 0]]}]})"), "Slide");
    p.Play("Slide");
    Animator& a = *p.GetAnimator();
    a.SetCullingMode(c.mode);
    a.SetVisible(false);
    // Half a second hidden: the first two modes reach time 0.5, the last stays at 0, and the first
    // alone moves the body.
    p.Advance(0.5f);
    EXPECT_EQ(s->Time() > 0, c.timeMoves) << static_cast<int>(c.mode);
    EXPECT_EQ(m.body->LocalPosition().x > 0, c.bonesMove) << static_cast<int>(c.mode);
    // Visible again: the next step shows the pose at once.
    a.SetVisible(true);
    p.Advance(0.25f);
    // The time is now 0.75 in the first two modes and 0.25 in the last. The body must match it
    // although two of the modes had left it behind.
    EXPECT_NEAR(m.body->LocalPosition().x, s->Time(), 1e-5f) << static_cast<int>(c.mode);
  }
}

}  // namespace
}  // namespace eng::test
