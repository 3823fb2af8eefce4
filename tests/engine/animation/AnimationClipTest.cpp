/*
 * Checks animation clips on their own: reading them from JSON, caching them by path, and turning a
 * time into bone poses, events and root motion. The bad texts go straight to Parse, since the Clip
 * helper expects a text without errors. Sampling is mostly tested without a model, by asking one
 * track for its value at a given time. Where a whole pose is needed, a clip is applied to the
 * small Body and Arm model. No player or animator takes part, so the time is given by hand in each
 * call.
 */
#include "AnimationTestSupport.h"

#include <cmath>
#include <filesystem>
#include <fstream>

namespace eng::test {
namespace {

class ClipLoading : public AnimationTest {};

TEST_F(ClipLoading, BadFilesAreContentErrorsNamingFileAndPath) {
  struct Case {
    const char* json;
    const char* error;
  };
  // Each text holds one mistake, and its error reads as file, JSON path, then reason. Some
  // expected texts stop early because just the beginning of the message is compared.
  const Case cases[] = {
      {R"({"length": 1, "tracks": [)", "bad.json: /: malformed JSON"},
      {R"([1, 2])", "bad.json: /: expected an object"},
      {R"({"length": 1, "speed": 2})", "bad.json: /: unknown key \"speed\""},
      {R"({"length": "long"})", "bad.json: /length: expected a number"},
      {R"({"length": 0})", "bad.json: /length: the length must be above 0 seconds"},
      {R"({"length": 1, "wrapMode": 9})", "bad.json: /wrapMode: unknown wrap mode 9"},
      {R"({"length": 1, "tracks": [{"path": "Arm", "rotation": [[0, 1, 2]]}]})",
       "bad.json: /tracks/0/rotation/0: expected an array of 4 numbers"},
      {R"({"length": 1, "tracks": [{"path": "Arm", "rotation": [[0, 0, 0, 0], [1.5, 0, 0, 0]]}]})",
       "bad.json: /tracks/0/rotation/1: key time 1.500000 is outside the clip"},
      {R"({"length": 1, "tracks": [{"path": "Arm", "position": [[0.5, 0, 0, 0], [0.2, 0, 0, 0]]}]})",
       "bad.json: /tracks/0/position/1: key times must increase"},
      {R"({"length": 1, "tracks": [{"path": "Arm"}, {"path": "Arm"}]})",
       "bad.json: /tracks/1/path: a second track for bone \"Arm\""},
      {R"({"length": 1, "tracks": [{"path": "Arm", "interpolation": 7}]})",
       "bad.json: /tracks/0/interpolation: unknown interpolation 7"},
      {R"({"length": 1, "events": [{"time": 2, "name": "hit"}]})", "bad.json: /events/0/time: event time"},
      {R"({"length": 1, "events": [{"time": 0.5}]})", "bad.json: /events/0/name: an event needs a name"},
      {R"({"length": 1, "rootMotion": [[0, 0, 0, 0], [2, 0, 1, 0]]})", "bad.json: /rootMotion/1: key time"},
  };
  for (const Case& c : cases) {
    LogCapture log;
    // The error list is shared by the whole asset store. Clearing it makes front() below the first
    // error of this case and not of an earlier one.
    Assets::ClearErrors();
    AnimationClip::Parse(c.json, "bad.json");
    ASSERT_FALSE(Assets::Errors().empty()) << c.json;
    // rfind with position 0 can match at the very start and nowhere else, so this asks whether the
    // error begins with the expected text.
    EXPECT_EQ(Assets::Errors().front().rfind(c.error, 0), 0u) << c.json << "\n got: " << Assets::Errors().front();
    EXPECT_TRUE(log.Contains(c.error)) << c.json;
  }
}

TEST_F(ClipLoading, LoadCachesByPathAndIsTheAssetBindersClip) {
  const std::filesystem::path root = std::filesystem::temp_directory_path() / "kf_anim_clips";
  std::filesystem::create_directories(root / "clips");
  // The unnamed stream is closed at the end of the statement, so the file is completely written
  // before Load opens it.
  std::ofstream(root / "clips/wave.json") << R"({"length": 0.5, "wrapMode": 2,
      "tracks": [{"path": "Arm", "rotation": [[0, 0, 0, 0], [0.5, 0, 0, 90]]}]})";
  Assets::SetRoot(root.string());
  const AnimationClip* a = AnimationClip::Load("clips/wave.json");
  ASSERT_NE(a, nullptr);
  // Equal pointers, not equal contents: the second call hands out the same clip, and the general
  // asset loader shares that cache.
  EXPECT_EQ(a, AnimationClip::Load("clips/wave.json"));
  EXPECT_EQ(a, Assets::Load<AnimationClip>("clips/wave.json"));
  EXPECT_FLOAT_EQ(a->Length(), 0.5f);
  EXPECT_EQ(a->GetWrapMode(), WrapMode::Loop);
  EXPECT_EQ(a->File(), "clips/wave.json");
  {
    LogCapture log;
    // A file that does not exist gives a null clip and a logged error, so callers have to check
    // the result.
    EXPECT_EQ(AnimationClip::Load("clips/missing.json"), nullptr);
    EXPECT_TRUE(log.Contains("clips/missing.json: file not found"));
  }
  // The root is global. It is put back before the folder is deleted, so later tests do not look
  // for content in a folder that is gone.
  Assets::SetRoot("content");
  std::filesystem::remove_all(root);
}

class ClipSampling : public AnimationTest {};

TEST_F(ClipSampling, LinearStepAndSmoothKeys) {
  // Interpolation 1 is linear and 2 holds each key until the next. The third track names none and
  // gets the smooth default.
  const AnimationClip* c = Clip(R"({"length": 1, "tracks": [
      {"path": "Lin", "interpolation": 1, "position": [[0, 0, 0, 0], [1, 2, 4, -2]]},
      {"path": "Step", "interpolation": 2, "position": [[0, 1, 0, 0], [0.5, 3, 0, 0]]},
      {"path": "Smooth", "position": [[0, 0, 0, 0], [0.4, 10, 0, 0], [1, 0, 0, 0]]}]})");
  BoneSample s;
  // The first argument is the track's index in the order of the JSON. A quarter of the way from
  // (0, 0, 0) to (2, 4, -2) is (0.5, 1, -0.5).
  ASSERT_TRUE(c->SampleTrack(0, 0.25f, s));
  EXPECT_TRUE(s.hasPosition);
  // The flags tell which channels the track has keys for. A caller must look at them before using
  // a value.
  EXPECT_FALSE(s.hasRotation);
  EXPECT_NEAR(s.position.x, 0.5f, 1e-5f);
  EXPECT_NEAR(s.position.y, 1.0f, 1e-5f);
  EXPECT_NEAR(s.position.z, -0.5f, 1e-5f);

  // Just before the second key the first still holds, and at its exact time the second takes over.
  c->SampleTrack(1, 0.49f, s);
  EXPECT_FLOAT_EQ(s.position.x, 1);
  c->SampleTrack(1, 0.5f, s);
  EXPECT_FLOAT_EQ(s.position.x, 3);

  // The peak key is reached exactly and never overshot; the curve rises, then falls.
  float previous = -1;
  // 101 samples, 0.01 s apart, so an overshoot on either side of the peak would be seen.
  for (int i = 0; i <= 100; ++i) {
    const float t = i / 100.f;
    c->SampleTrack(2, t, s);
    EXPECT_LE(s.position.x, 10 + 1e-4f) << t;
    EXPECT_GE(s.position.x, -1e-4f) << t;
    if (t <= 0.4f) {
      // Up to the key at 0.4 each value must be at least the one before it, with a little slack
      // for rounding.
      EXPECT_GE(s.position.x, previous - 1e-5f) << t;
    }
    previous = s.position.x;
  }
  c->SampleTrack(2, 0.4f, s);
  EXPECT_FLOAT_EQ(s.position.x, 10);
}

TEST_F(ClipSampling, RotationKeysAreEulerDegreesPerAxisAndCanTurnPastHalfACircle) {
  // Each axis is interpolated as a plain number. Blending the two end rotations instead would lose
  // the spin, because 0 and 360 degrees about y are the same orientation. At 0.25 s the angles are
  // y 90 and z 7.5.
  const AnimationClip* c = Clip(R"({"length": 1, "tracks": [
      {"path": "Arm", "interpolation": 1, "rotation": [[0, -90, 0, 0], [1, -90, 360, 30]]}]})");
  BoneSample s;
  c->SampleTrack(0, 0.5f, s);
  ASSERT_TRUE(s.hasRotation);
  // Halfway through a full spin about y: 180 degrees, with x and z as keyed.
  EXPECT_LT(Math::Angle(s.rotation, Math::Euler(-90, 180, 15)), 0.01f);
  c->SampleTrack(0, 0.25f, s);
  EXPECT_LT(Math::Angle(s.rotation, Math::Euler(-90, 90, 7.5f)), 0.01f);
}

TEST_F(ClipSampling, WrapTimeByMode) {
  struct Case {
    WrapMode mode;
    float time, expected;
  };
  // All cases use a length of 1. A loop at an exact multiple of its length gives the end and not
  // the start: 1.0 and 2.0 both map to 1.0, while 0 stays 0. PingPong runs back on its second
  // pass, so 1.25 maps to 2 - 1.25 = 0.75.
  const Case cases[] = {
      {WrapMode::Once, 1.5f, 1.0f},          {WrapMode::Once, -1.f, 0.f},
      {WrapMode::ClampForever, 7.f, 1.0f},   {WrapMode::Default, 0.25f, 0.25f},
      {WrapMode::Loop, 1.25f, 0.25f},        {WrapMode::Loop, 1.0f, 1.0f},
      {WrapMode::Loop, 2.0f, 1.0f},          {WrapMode::Loop, 0.f, 0.f},
      {WrapMode::PingPong, 1.25f, 0.75f},    {WrapMode::PingPong, 2.25f, 0.25f},
  };
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(AnimationClip::WrapTime(c.mode, c.time, 1.0f), c.expected)
        << static_cast<int>(c.mode) << " at " << c.time;
}

TEST_F(ClipSampling, SampleAnimationPosesAModelInOneCall) {
  Model m = MakeModel();
  // The Tail track names a bone the model does not have. It is skipped, and the other tracks still
  // apply.
  const AnimationClip* c = Clip(R"({"length": 1, "wrapMode": 2, "tracks": [
      {"path": "Body/Arm", "interpolation": 1, "rotation": [[0, 0, 0, 0], [1, 0, 0, 90]]},
      {"path": "Body", "interpolation": 1, "position": [[0, 0, 1, 0], [1, 0, 3, 0]]},
      {"path": "Tail", "position": [[0, 5, 5, 5]]}]})");
  c->SampleAnimation(m.root->GetTransform(), 1.5f);  // loops to 0.5
  // Halfway between the keys at y 1 and y 3. The arm is halfway to 90 degrees in the same call.
  EXPECT_NEAR(m.body->LocalPosition().y, 2.0f, 1e-5f);
  EXPECT_LT(Math::Angle(m.arm->LocalRotation(), Math::Euler(0, 0, 45)), 0.01f);
  // The arm keeps its own position: the clip does not animate it.
  EXPECT_EQ(m.arm->LocalPosition(), Vec3(0.5f, 0, 0));
}

TEST_F(ClipSampling, BonePathsSearchEachNameAtAnyDepth) {
  Model m = MakeModel();
  Transform& root = m.root->GetTransform();
  // Arm is a grandchild of the root, yet its name alone finds it.
  EXPECT_EQ(AnimationClip::FindBone(root, "Arm"), m.arm);
  EXPECT_EQ(AnimationClip::FindBone(root, "Body/Arm"), m.arm);
  EXPECT_EQ(AnimationClip::FindBone(root, ""), &root);
  // The names must be met from the root downwards: there is no Body below Arm, so the result is
  // null.
  EXPECT_EQ(AnimationClip::FindBone(root, "Arm/Body"), nullptr);
  EXPECT_EQ(AnimationClip::FindBone(root, "Leg"), nullptr);
}

TEST_F(ClipSampling, EventsAndRootMotionAreReadable) {
  const AnimationClip* c = Clip(R"({"length": 1, "rootMotion": [[0, 0, 0, 0], [1, 1, 2, 90]],
      "events": [{"time": 0.3, "name": "hit"}]})");
  EXPECT_FLOAT_EQ(c->EventTime("hit"), 0.3f);
  // -1 stands for an event the clip does not have. It cannot be mistaken for a real time, as those
  // start at 0.
  EXPECT_FLOAT_EQ(c->EventTime("step"), -1);
  // Root motion keys hold time, x, z and yaw in degrees. Halfway to (1, 2, 90) is (0.5, 1, 45).
  const RootMotionSample r = c->SampleRootMotion(0.5f);
  EXPECT_FLOAT_EQ(r.x, 0.5f);
  EXPECT_FLOAT_EQ(r.z, 1.0f);
  EXPECT_FLOAT_EQ(r.yaw, 45.0f);
}

}  // namespace
}  // namespace eng::test
