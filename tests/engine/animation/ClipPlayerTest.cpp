/*
 * Tests the component that plays named clips on a model: passes and wrap modes, speed, fades
 * between clips, clip events and the list of clips. Most tests call Advance directly with steps of
 * 1/64 s, so times are exact and no engine frame interferes. Each step moves the clip's time,
 * fires the events it passed and writes the blended pose to the bones. AddClip returns the state
 * that belongs to a name, and the tests read time, weight and pass from it. The last test runs
 * real frames to check that the engine drives the player in its physics step.
 */
#include "AnimationTestSupport.h"

#include <string>
#include <vector>

namespace eng::test {
namespace {

class ClipPlayerTest : public AnimationTest {
 protected:
  void SetUp() override {
    AnimationTest::SetUp();
    model = MakeModel();
    player = &model.root->AddComponent<ClipPlayer>();
  }
  // Calls the player itself and not the engine, so exactly n steps run whatever the frame rate is.
  void Steps(int n) {
    for (int i = 0; i < n; ++i) player->Advance(kStep);
  }
  // A 0.125 s clip (8 steps) moving Body from x 0 to 1 linearly.
  const AnimationClip* Ramp(int wrap) {
    // 0.125 s are 8 steps, so x grows by 1/8 per step and shows the sampled time directly. Body
    // keeps its height of 1.
    return Clip(R"({"length": 0.125, "wrapMode": )" + std::to_string(wrap) +
                R"(, "tracks": [{"path": "Body", "interpolation": 1, "position": [[0, 0, 1, 0], [0.125, 1, 1, 0]]}]})");
  }

  Model model{};
  ClipPlayer* player = nullptr;
};

TEST_F(ClipPlayerTest, OncePassStopsAtItsEndHoldingTheLastPose) {
  player->AddClip(Ramp(1), "Attack");
  ASSERT_TRUE(player->Play("Attack"));
  AnimationState* s = player->GetState("Attack");
  // One step short of the end, so the clip still counts as playing. The eighth step lands exactly
  // on 0.125.
  Steps(7);
  EXPECT_FLOAT_EQ(s->Time(), 7 * kStep);
  EXPECT_TRUE(player->IsPlaying("Attack"));
  Steps(1);
  EXPECT_FLOAT_EQ(s->Time(), 0.125f);
  EXPECT_FLOAT_EQ(s->NormalizedTime(), 1.0f);
  EXPECT_TRUE(s->PassEnded());
  EXPECT_FALSE(player->IsPlaying("Attack"));
  EXPECT_FALSE(player->IsPlaying());
  // A finished clip stays the current one although nothing is playing, so its name and last pose
  // remain available.
  EXPECT_EQ(player->CurrentClipName(), "Attack");
  EXPECT_FLOAT_EQ(model.body->LocalPosition().x, 1.0f);
  Steps(5);
  EXPECT_FLOAT_EQ(s->NormalizedTime(), 1.0f);
  EXPECT_FLOAT_EQ(model.body->LocalPosition().x, 1.0f);
  // Playing a finished Once clip starts a new pass.
  player->Play("Attack");
  Steps(1);
  // The new pass starts from 0, so one step gives 1/64 and not the old end time.
  EXPECT_FLOAT_EQ(s->Time(), kStep);
  EXPECT_TRUE(player->IsPlaying("Attack"));
}

TEST_F(ClipPlayerTest, ClampForeverStaysPlayingAtTheEnd) {
  player->AddClip(Ramp(4), "Down");
  player->Play("Down");
  // Four steps past the end. The time is held as with Once, but the clip goes on counting as
  // playing.
  Steps(12);
  EXPECT_FLOAT_EQ(player->GetState("Down")->NormalizedTime(), 1.0f);
  EXPECT_TRUE(player->IsPlaying("Down"));
}

TEST_F(ClipPlayerTest, LoopHoldsTheEndForOneStepThenRestartsCarryingTheRest) {
  player->AddClip(Ramp(2), "Walk");
  player->Play("Walk");
  AnimationState* s = player->GetState("Walk");
  Steps(8);
  EXPECT_FLOAT_EQ(s->Time(), 0.125f);
  EXPECT_FLOAT_EQ(s->NormalizedTime(), 1.0f);
  EXPECT_TRUE(player->IsPlaying("Walk"));
  // The end was shown for one whole step. The next one starts from 0 and moves, so it lands on
  // 1/64.
  Steps(1);
  EXPECT_FLOAT_EQ(s->Time(), kStep);
  EXPECT_EQ(s->Pass(), 1);
  EXPECT_FALSE(s->PassEnded());

  // A step that does not divide the length: the time past the end starts the next pass.
  player->Rewind("Walk");
  // In steps of 3 with a length of 8: 3, 6, then 9 is cut to 8 and 1 is carried, 1 + 3 = 4, 7,
  // then 10 is cut to 8 and 2 is carried, 5, exactly 8 with nothing carried, 3.
  const int expected[] = {3, 6, 8, 4, 7, 8, 5, 8, 3};  // in 64ths of a second
  for (int e : expected) {
    player->Advance(3 * kStep);
    EXPECT_FLOAT_EQ(s->Time(), e * kStep);
  }
}

TEST_F(ClipPlayerTest, PingPongPlaysEverySecondPassBackwards) {
  player->AddClip(Ramp(3), "Sway");
  player->Play("Sway");
  // Eight steps finish the first pass and two go into the second, which samples from the end
  // backwards: 8 - 2 = 6 steps, x = 6/8.
  Steps(8 + 2);
  AnimationState* s = player->GetState("Sway");
  EXPECT_EQ(s->Pass(), 1);
  EXPECT_FLOAT_EQ(s->SampleTime(), 0.125f - 2 * kStep);
  EXPECT_NEAR(model.body->LocalPosition().x, 0.75f, 1e-5f);
}

TEST_F(ClipPlayerTest, TimeAdvancesByStepTimesStateAndGlobalSpeed) {
  struct Case {
    float state, global, expected;
  };
  // Both speeds multiply, so 2 and 0.5 give normal speed. A negative speed does not run backwards:
  // the time stays at 0.
  const Case cases[] = {{1, 1, 2 * kStep}, {2, 0.5f, 2 * kStep}, {2, 1, 4 * kStep}, {1, 0, 0}, {-1, 1, 0}};
  for (const Case& c : cases) {
    // Adding under a name in use replaces its clip and speed. Stop then rewinds, so each case
    // counts from 0.
    AnimationState* s = player->AddClip(Ramp(2), "Walk", c.state);
    player->SetSpeed(c.global);
    player->Stop();
    player->Play("Walk");
    Steps(2);
    EXPECT_FLOAT_EQ(s->Time(), c.expected) << c.state << " x " << c.global;
  }
  player->SetSpeed(1);
  AnimationState* s = player->GetState("Walk");
  s->SetSpeed(3);
  s->RestoreSpeed();
  // The last case registered the clip with -1, so that is restored and not the 1 it had at first.
  EXPECT_FLOAT_EQ(s->Speed(), -1);  // the speed it was registered with last
}

TEST_F(ClipPlayerTest, TimeAndPositionCanBeSet) {
  AnimationState* s = player->AddClip(Ramp(1), "Attack");
  s->SetNormalizedTime(0.5f);
  EXPECT_FLOAT_EQ(s->Time(), 0.0625f);
  // Past the end of a Once clip the time is cut to the length, 0.125, while the loop below wraps
  // 0.1875 to 0.0625.
  s->SetTime(9);
  EXPECT_FLOAT_EQ(s->NormalizedTime(), 1.0f);
  s->SetTime(0.0625f);
  // A clip set partway through goes on from there. Only a finished pass would start again at 0.
  player->Play("Attack");  // resumes from the set time
  Steps(1);
  EXPECT_FLOAT_EQ(s->Time(), 0.0625f + kStep);
  AnimationState* loop = player->AddClip(Ramp(2), "Walk");
  loop->SetTime(0.125f + 0.0625f);
  EXPECT_FLOAT_EQ(loop->Time(), 0.0625f);
}

TEST_F(ClipPlayerTest, CrossFadeMovesWeightsLinearlyOverTheFade) {
  player->AddClip(HoldX("Body", 0, 1, 2), "Idle");
  player->AddClip(HoldX("Body", 1, 1, 2), "Walk");
  player->Play("Idle");
  Steps(1);
  // The two clips hold x at 0 and 1, so during the fade x equals the weight of Walk: 0.25, 0.5,
  // 0.75 and 1 over four steps.
  ASSERT_TRUE(player->CrossFade("Walk", 4 * kStep));
  AnimationState* idle = player->GetState("Idle");
  AnimationState* walk = player->GetState("Walk");
  EXPECT_FALSE(player->IsPlaying("Idle"));  // fading out no longer counts as playing
  EXPECT_TRUE(player->IsPlaying("Walk"));
  EXPECT_EQ(player->CurrentClipName(), "Walk");
  for (int k = 1; k <= 4; ++k) {
    Steps(1);
    EXPECT_FLOAT_EQ(walk->Weight(), k / 4.f) << k;
    // The weights add up to 1 at each step, so the pose is a plain mix of the two.
    EXPECT_FLOAT_EQ(idle->Weight(), 1 - k / 4.f) << k;
    EXPECT_NEAR(model.body->LocalPosition().x, k / 4.f, 1e-5f) << k;
  }
  // When its weight reaches 0 the old clip is stopped and rewound, so playing it again begins at
  // its start.
  EXPECT_FALSE(idle->Playing());
  EXPECT_FLOAT_EQ(idle->Time(), 0);
  EXPECT_FALSE(walk->Fading());
}

TEST_F(ClipPlayerTest, CrossFadeFromAFinishedOnceClipBlendsFromItsEndPose) {
  player->AddClip(Ramp(1), "Attack");
  player->AddClip(HoldX("Body", 0, 1, 2), "Idle");
  player->Play("Attack");
  Steps(10);
  ASSERT_FLOAT_EQ(model.body->LocalPosition().x, 1.0f);
  // Attack has ended but still holds x at 1, and the fade starts from that pose. One of two steps
  // gives 0.5 and not a jump to 0.
  player->CrossFade("Idle", 2 * kStep);
  Steps(1);
  EXPECT_NEAR(model.body->LocalPosition().x, 0.5f, 1e-5f);
  Steps(1);
  EXPECT_NEAR(model.body->LocalPosition().x, 0.0f, 1e-5f);
}

TEST_F(ClipPlayerTest, BonesTheNewClipLeavesOutReturnToRest) {
  // This clip turns just the arm and the next one moves just the body, so nothing in Idle writes
  // to the arm. It must be put back to rest separately.
  player->AddClip(Clip(R"({"length": 1, "tracks": [{"path": "Arm", "rotation": [[0, 0, 0, 90]]}]})"), "Raise");
  player->AddClip(HoldX("Body", 0.25f, 1, 2), "Idle");
  player->Play("Raise");
  Steps(1);
  ASSERT_GT(Math::Angle(model.arm->LocalRotation(), Quat(1, 0, 0, 0)), 89.f);
  player->Play("Idle");
  Steps(1);
  EXPECT_LT(Math::Angle(model.arm->LocalRotation(), Quat(1, 0, 0, 0)), 0.01f);
  EXPECT_FLOAT_EQ(model.body->LocalPosition().x, 0.25f);
}

TEST_F(ClipPlayerTest, ClipsAreAddedReplacedAndRemovedByName) {
  const AnimationClip* a = Ramp(1);
  const AnimationClip* b = Ramp(2);
  player->AddClip(a, "Idle");
  player->Play("Idle");
  // Replacing the clip that is playing does not stop it. The wrap mode given here wins over the
  // Loop of the new clip.
  AnimationState* s = player->AddClip(b, "Idle", 0.5f, WrapMode::PingPong);
  EXPECT_EQ(player->GetClipCount(), 1u);
  EXPECT_EQ(player->GetClip("Idle"), b);
  EXPECT_FLOAT_EQ(s->Speed(), 0.5f);
  EXPECT_EQ(s->EffectiveWrapMode(), WrapMode::PingPong);
  EXPECT_TRUE(player->IsPlaying("Idle"));
  // A null clip is refused: no state is made and null comes back.
  EXPECT_EQ(player->AddClip(nullptr, "Walk"), nullptr);
  EXPECT_TRUE(player->RemoveClip("Idle"));
  EXPECT_FALSE(player->RemoveClip("Idle"));
  EXPECT_EQ(player->GetClip("Idle"), nullptr);
  // Removing the current clip also clears the current state, so no pointer to the removed one is
  // kept.
  EXPECT_EQ(player->CurrentState(), nullptr);
  EXPECT_EQ(player->CurrentClipName(), "");

  LogCapture log;
  EXPECT_FALSE(player->Play("Idle"));
  EXPECT_FALSE(player->CrossFade("Idle", 0.1f));
  EXPECT_FALSE(player->IsPlaying("Idle"));
  // The calls with the unknown name give one warning in all, so a caller that repeats such a call
  // does not fill the log.
  EXPECT_EQ(log.CountAt(LogLevel::Warning), 1);
}

TEST_F(ClipPlayerTest, WrapModeFallsBackFromStateToClipToPlayer) {
  // This clip names no wrap mode, so the player's mode decides, and without that Once.
  const AnimationClip* plain = Clip(R"({"length": 1})");
  AnimationState* s = player->AddClip(plain, "A");
  EXPECT_EQ(s->EffectiveWrapMode(), WrapMode::Once);
  player->SetWrapMode(WrapMode::Loop);
  EXPECT_EQ(s->EffectiveWrapMode(), WrapMode::Loop);
  // The player is set to Loop by now, yet the clip's own mode comes first. A mode set on the
  // state, as below, comes before both.
  EXPECT_EQ(player->AddClip(Ramp(4), "B")->EffectiveWrapMode(), WrapMode::ClampForever);
  s->SetWrapMode(WrapMode::PingPong);
  EXPECT_EQ(s->EffectiveWrapMode(), WrapMode::PingPong);
}

TEST_F(ClipPlayerTest, StopRewindsAndKeepsThePose) {
  player->AddClip(Ramp(2), "Walk");
  player->Play("Walk");
  Steps(4);
  // Half of the ramp is done, so the pose differs from both the rest pose and the start of the
  // clip.
  const float x = model.body->LocalPosition().x;
  player->Stop();
  EXPECT_FALSE(player->IsPlaying());
  EXPECT_FLOAT_EQ(player->GetState("Walk")->Time(), 0);
  // With nothing playing, steps leave the bones alone, so the pose of the moment of stopping
  // stays.
  Steps(3);
  EXPECT_FLOAT_EQ(model.body->LocalPosition().x, x);
}

TEST_F(ClipPlayerTest, SampleWritesThePoseWithoutAdvancing) {
  AnimationState* s = player->AddClip(Ramp(1), "Attack");
  player->Play("Attack");
  s->SetNormalizedTime(0.25f);
  // Setting the time does not move the bones. Sample shows the pose at once and leaves the time
  // where it was set.
  player->Sample();
  EXPECT_NEAR(model.body->LocalPosition().x, 0.25f, 1e-5f);
  EXPECT_FLOAT_EQ(s->NormalizedTime(), 0.25f);
}

TEST_F(ClipPlayerTest, EventsFireOncePerPassWhenTheirTimeIsPassed) {
  // The events at 0 and at the full length test both edges of a pass: neither may be missed or
  // fired twice when the clip loops.
  player->AddClip(Clip(R"({"length": 0.125, "wrapMode": 2,
      "events": [{"time": 0, "name": "start"}, {"time": 0.05, "name": "hit"}, {"time": 0.125, "name": "end"}]})"),
                  "Swing");
  std::vector<std::string> log;
  player->OnClipEvent.Subscribe([&](const std::string& state, const AnimationEvent& e) {
    // Records the clip's time when the event fires, which is the end of the step that passed it
    // and not the event's own time.
    log.push_back(state + ":" + e.name + "@" + std::to_string(player->GetState(state)->Time()));
  });
  player->Play("Swing");
  // The event at time 0 fires in the first step, so it is logged with 1/64 s.
  Steps(3);  // 0.046875: before the hit
  EXPECT_EQ(log, (std::vector<std::string>{"Swing:start@0.015625"}));
  // The fourth step goes from 0.046875 to 0.0625 and so passes 0.05.
  Steps(1);
  EXPECT_EQ(log.back(), "Swing:hit@0.062500");
  Steps(4);
  EXPECT_EQ(log.back(), "Swing:end@0.125000");
  // Four steps into the second pass: start and hit have fired again, the end has not come yet.
  Steps(4);
  EXPECT_EQ(log, (std::vector<std::string>{"Swing:start@0.015625", "Swing:hit@0.062500", "Swing:end@0.125000",
                                           "Swing:start@0.015625", "Swing:hit@0.062500"}));
}

class ClipPlayerFrames : public AnimationTest {};

// Counts the engine's physics steps independently, so the player's time can be compared with the
// number of steps that really ran.
struct StepCounter : Component {
  int steps = 0;
  void FixedUpdate() override { ++steps; }
};

TEST_F(ClipPlayerFrames, DefaultClipPlaysOnEnableAndAdvancesInThePhysicsStep) {
  Model m = MakeModel();
  StepCounter& counter = scene().CreateObject("Counter").AddComponent<StepCounter>();
  // Kept inactive while the clip and the default name are set, so it is the activation that starts
  // the clip.
  m.root->SetActive(false);
  ClipPlayer& p = m.root->AddComponent<ClipPlayer>();
  p.AddClip(HoldX("Body", 0, 10, 2), "Idle");
  p.SetDefaultClip("Idle");
  m.root->SetActive(true);
  EXPECT_TRUE(p.IsPlaying("Idle"));
  // The test added no Animator. The player created one on its own object.
  ASSERT_NE(p.GetAnimator(), nullptr);
  EXPECT_EQ(m.root->GetComponent<Animator>(), p.GetAnimator());
  Frames(30);
  ASSERT_GT(counter.steps, 20);
  // 30 frames give far fewer physics steps than frames at 0.02 s each, so advancing once per frame
  // would fail here. The clip lasts 10 s, so it does not wrap.
  EXPECT_NEAR(p.GetState("Idle")->Time(), counter.steps * Time::FixedDeltaTime(), 1e-4f);
  p.SetEnabled(false);
  const float held = p.GetState("Idle")->Time();
  Frames(10);
  // A disabled player keeps its time, although the engine goes on stepping.
  EXPECT_FLOAT_EQ(p.GetState("Idle")->Time(), held);
}

}  // namespace
}  // namespace eng::test
