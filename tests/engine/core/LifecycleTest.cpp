/*
 * Pins down when the engine calls component methods and when objects really go away. Tests build
 * objects in the fixture's scene, step time with Frames and compare the names collected in gCalls.
 * A frame is 1/60 s and a fixed step 0.02 s, so the frame count decides whether FixedUpdate
 * appears in an expected list. Ref handles show whether an object is still alive, and the last two
 * tests cover scene loading.
 */
#include "support/EngineFixture.h"

#include "engine/core/Log.h"

#include <string>
#include <vector>

namespace eng::test {
namespace {

// Shared by every Probe, so entries from several objects keep their relative order. SetUp empties
// it before each test; tests clear it again to drop setup calls from a comparison.
std::vector<std::string> gCalls;

// Overrides every callback checked here and logs "tag.Method". Because it overrides all three
// update methods, it also serves as the full case for the update flags.
struct Probe : Component {
  std::string tag;
  explicit Probe(std::string t = "p") : tag(std::move(t)) {}
  void Awake() override { gCalls.push_back(tag + ".Awake"); }
  void OnEnable() override { gCalls.push_back(tag + ".OnEnable"); }
  void Start() override { gCalls.push_back(tag + ".Start"); }
  void Update() override { gCalls.push_back(tag + ".Update"); }
  void LateUpdate() override { gCalls.push_back(tag + ".LateUpdate"); }
  void FixedUpdate() override { gCalls.push_back(tag + ".FixedUpdate"); }
  void OnDisable() override { gCalls.push_back(tag + ".OnDisable"); }
  void OnDestroy() override { gCalls.push_back(tag + ".OnDestroy"); }
};

// Overrides nothing, so its update flags must be 0.
struct Quiet : Component {};

class Lifecycle : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    gCalls.clear();
  }
};

TEST_F(Lifecycle, FirstFrameOrderIsAwakeEnableStartFixedUpdateLate) {
  scene().CreateObject("a").AddComponent<Probe>("a");
  Frames(1);  // 1/60 s: no fixed step of 0.02 s yet
  // The total is now 0.033 s, past one step of 0.02 s but short of the second at 0.04 s.
  // FixedUpdate comes before Update, and Awake, OnEnable and Start do not repeat.
  Frames(1);  // 2/60 s: one fixed step
  EXPECT_EQ(gCalls, (std::vector<std::string>{"a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.LateUpdate",
                                              "a.FixedUpdate", "a.Update", "a.LateUpdate"}));
}

TEST_F(Lifecycle, OnlyOverridingTypesAreCalledEachFrame) {
  EXPECT_EQ(Component::UpdateFlagsOf<Quiet>(), 0);
  EXPECT_EQ(Component::UpdateFlagsOf<Probe>(), kUpdate | kLateUpdate | kFixedUpdate);
}

TEST_F(Lifecycle, InactiveObjectWakesOnFirstActivation) {
  SceneObject& o = scene().CreateObject("a");
  o.SetActive(false);
  o.AddComponent<Probe>("a");
  // Adding a component to an inactive object must not wake it; Awake waits for the first
  // activation and then runs directly inside SetActive, with no frame needed.
  EXPECT_TRUE(gCalls.empty());
  o.SetActive(true);
  EXPECT_EQ(gCalls, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
  o.SetActive(false);
  EXPECT_EQ(gCalls.back(), "a.OnDisable");
}

TEST_F(Lifecycle, DeactivatingParentDisablesChildrenAndStopsTheirUpdates) {
  SceneObject& parent = scene().CreateObject("parent");
  SceneObject& child = scene().CreateObject("child", &parent.GetTransform());
  child.AddComponent<Probe>("c");
  Frames(1);
  parent.SetActive(false);
  // The child's own flag stays true while its effective state follows the parent, so the two
  // queries must differ here.
  EXPECT_FALSE(child.ActiveInHierarchy());
  EXPECT_TRUE(child.ActiveSelf());
  gCalls.clear();
  Frames(3);
  EXPECT_TRUE(gCalls.empty());
}

TEST_F(Lifecycle, DestructionIsDeferredToTheEndOfTheFrame) {
  SceneObject& o = scene().CreateObject("a");
  Probe& p = o.AddComponent<Probe>("a");
  Ref<Probe> ref(&p);
  Frames(1);
  gCalls.clear();
  Destroy(o);
  EXPECT_TRUE(ref);  // still usable in the frame it was destroyed
  Frames(1);
  EXPECT_FALSE(ref);
  // The frame still ran its updates before the end-of-frame destruction.
  EXPECT_EQ(gCalls, (std::vector<std::string>{"a.FixedUpdate", "a.Update", "a.LateUpdate", "a.OnDisable", "a.OnDestroy"}));
}

TEST_F(Lifecycle, DelayedDestructionWaitsForScaledTime) {
  SceneObject& o = scene().CreateObject("a");
  Ref<SceneObject> ref(&o);
  Destroy(o, 0.5f);
  Frames(25);  // 0.4166 s
  EXPECT_TRUE(ref);
  // 31 frames make 0.517 s, just past the 0.5 s delay.
  Frames(6);
  EXPECT_FALSE(ref);
}

TEST_F(Lifecycle, DestroyingParentDestroysChildrenAndRefsReadNull) {
  SceneObject& parent = scene().CreateObject("parent");
  SceneObject& child = scene().CreateObject("child", &parent.GetTransform());
  Ref<SceneObject> childRef(&child);
  // Destroying the parent must also clear refs to components of the child, not just refs to the
  // child object.
  Ref<Transform> childTransform(&child.GetTransform());
  Destroy(parent);
  Frames(1);
  EXPECT_FALSE(childRef);
  EXPECT_FALSE(childTransform);
  EXPECT_EQ(scene().ObjectCount(), 0u);
}

TEST_F(Lifecycle, StaleRefStaysNullWhenTheSlotIsReused) {
  Ref<SceneObject> stale(&scene().CreateObject("a"));
  Destroy(*stale);
  Frames(1);
  // Creates several objects so that the freed slot is likely to be taken again; the old ref must
  // not then read as one of the new objects.
  for (int i = 0; i < 10; ++i) scene().CreateObject("b");
  EXPECT_FALSE(stale);
}

// Adding a component inside Update runs its Awake and OnEnable at once, but Start and the update
// calls wait for the next frame. The done flag keeps the spawner from adding another Probe in the
// second frame.
TEST_F(Lifecycle, ComponentEnabledDuringUpdateStartsNextFrame) {
  struct Spawner : Component {
    bool done = false;
    void Update() override {
      if (done) return;
      done = true;
      Owner().AddComponent<Probe>("late");
    }
  };
  scene().CreateObject("s").AddComponent<Spawner>();
  Frames(1);
  EXPECT_EQ(gCalls, (std::vector<std::string>{"late.Awake", "late.OnEnable"}));
  Frames(1);
  EXPECT_EQ(gCalls[2], "late.Start");
  EXPECT_EQ(gCalls[3], "late.FixedUpdate");
  EXPECT_EQ(gCalls[4], "late.Update");
}

TEST_F(Lifecycle, DontDestroyOnLoadSurvivesSceneLoads) {
  // Minimal loader that knows one scene: index 0 is "next", and an unknown name gives -1. It lives
  // on the test's stack and is handed to the engine by pointer.
  struct Loader : SceneLoader {
    bool Build(Scene& s) override {
      s.CreateObject("fresh");
      return true;
    }
    int IndexOf(std::string_view n) const override { return n == "next" ? 0 : -1; }
    std::string NameOf(int i) const override { return i == 0 ? "next" : ""; }
  } loader;
  engine().SetSceneLoader(&loader);
  SceneObject& keep = scene().CreateObject("keep");
  // The two refs tell apart the object marked to survive from an ordinary one in the same scene.
  Ref<SceneObject> kept(&keep), lost(&scene().CreateObject("lost"));
  DontDestroyOnLoad(keep);
  engine().LoadScene(0);
  EXPECT_TRUE(lost);  // loads wait for the end of the frame
  Frames(1);
  EXPECT_TRUE(kept);
  EXPECT_FALSE(lost);
  EXPECT_EQ(scene().Name(), "next");
  EXPECT_NE(scene().Find("fresh"), nullptr);
}

TEST_F(Lifecycle, UnknownSceneIsAnErrorAndKeepsRunning) {
  LogCapture log;
  engine().LoadScene(7);
  EXPECT_TRUE(log.Contains("No scene has build index 7"));
  // One more frame shows that the failed load left the engine able to run.
  Frames(1);
}

}  // namespace
}  // namespace eng::test
