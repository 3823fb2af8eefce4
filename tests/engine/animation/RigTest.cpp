/*
 * Exercises rigs from JSON text to moving bones: parsing, variants laid over a base, error
 * messages and the objects built from them. The fixture writes a three bone base rig into a
 * temporary content root before each test, and variants name that file as their base. Rig::Load
 * reads through the asset root, while Rig::Parse takes the text directly along with the name to
 * use in messages. The last test goes through RigModel and a ClipPlayer to show that built bones
 * can be animated.
 */
#include "AnimationTestSupport.h"

#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace eng::test {
namespace {

class RigTest : public AnimationTest {
 protected:
  void SetUp() override {
    AnimationTest::SetUp();
    root = std::filesystem::temp_directory_path() / ("kf_rigs_" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "rigs");
    // Head is listed before its parent Chest, so keeping file order would break the parents-first
    // check. The palette has one colour as numbers and one as hex, and Chest has no part.
    Write("rigs/base.json", R"({
      "palette": [{"slot": "body", "color": [1, 0, 0]}, {"slot": "skin", "color": "#ffcc99"}],
      "bones": [
        {"name": "Hips", "position": [0, 1, 0], "part": {"shape": "box", "size": [0.4, 0.2, 0.3], "color": "body"}},
        {"name": "Head", "parent": "Chest", "position": [0, 0.5, 0], "part": {"shape": "sphere", "size": [0.3, 0.3, 0.3], "color": "skin"}},
        {"name": "Chest", "parent": "Hips", "position": [0, 0.3, 0], "rotation": [0, 90, 0]}
      ]})");
    Assets::SetRoot(root.string());
  }
  // The root is moved away before the folder it points to is deleted.
  void TearDown() override {
    Assets::SetRoot("content");
    std::filesystem::remove_all(root);
    AnimationTest::TearDown();
  }
  // The temporary stream closes at the end of the statement, so the file is complete on return.
  // The folder in the path must already exist.
  void Write(const std::string& path, const std::string& text) { std::ofstream(root / path) << text; }

  std::filesystem::path root;
};

TEST_F(RigTest, BonesComeParentsFirstWithRestPoseAndParts) {
  const Rig* rig = Rig::Load("rigs/base.json");
  ASSERT_NE(rig, nullptr);
  EXPECT_TRUE(Assets::Errors().empty());
  ASSERT_EQ(rig->Bones().size(), 3u);
  const std::vector<Rig::Bone>& b = rig->Bones();
  // For the first bone this demands a parent below 0, the mark of a root. The cast keeps the
  // comparison signed, as an unsigned one would turn -1 into a huge number.
  for (size_t i = 0; i < b.size(); ++i) EXPECT_LT(b[i].parent, static_cast<int>(i)) << b[i].name;
  const Rig::Bone* head = rig->FindBone("Head");
  ASSERT_NE(head, nullptr);
  EXPECT_EQ(b[head->parent].name, "Chest");
  EXPECT_EQ(head->shape, RigPart::Shape::Sphere);
  // The skin slot is #ffcc99, and its green cc is 204, which over 255 gives 0.8.
  EXPECT_NEAR(head->color.g, 0.8f, 0.01f);
  EXPECT_FALSE(rig->FindBone("Chest")->hasPart);
  // Loading the same path twice must give the same object, not an equal copy.
  EXPECT_EQ(rig, Rig::Load("rigs/base.json"));
}

TEST_F(RigTest, VariantRecoloursResizesReparentsAndAddsBones) {
  // Hips is not mentioned, yet it turns green because it takes its colour from the "body" slot.
  // Hunch goes in between Hips and Chest, the size gives Chest a part it lacked, and Head loses
  // its part but stays as the parent of Horn.
  Write("rigs/brute.json", R"({"base": "rigs/base.json", "modelScale": 1.5,
      "palette": [{"slot": "body", "color": [0, 1, 0]}],
      "bones": [{"name": "Hunch", "parent": "Hips", "rotation": [30, 0, 0]},
                {"name": "Horn", "parent": "Head", "position": [0, 0.2, 0], "part": {"shape": "cylinder", "color": "#000000"}}],
      "changes": [{"bone": "Chest", "parent": "Hunch", "size": [0.6, 0.5, 0.4]},
                  {"bone": "Head", "removePart": true}]})");
  const Rig* rig = Rig::Load("rigs/brute.json");
  ASSERT_NE(rig, nullptr);
  EXPECT_TRUE(Assets::Errors().empty()) << Assets::Errors().front();
  EXPECT_FLOAT_EQ(rig->ModelScale(), 1.5f);
  EXPECT_EQ(rig->FindBone("Hips")->color, (Color{0, 1, 0, 1}));
  const Rig::Bone* chest = rig->FindBone("Chest");
  EXPECT_EQ(rig->Bones()[chest->parent].name, "Hunch");
  EXPECT_TRUE(chest->hasPart);
  EXPECT_EQ(chest->size, Vec3(0.6f, 0.5f, 0.4f));
  EXPECT_FALSE(rig->FindBone("Head")->hasPart);
  EXPECT_EQ(rig->Bones()[rig->FindBone("Horn")->parent].name, "Head");
  // The base is untouched.
  EXPECT_EQ(Rig::Load("rigs/base.json")->FindBone("Hips")->color, (Color{1, 0, 0, 1}));
}

TEST_F(RigTest, ProblemsAreContentErrorsAndTheRigStillBuilds) {
  struct Case {
    const char* json;
    const char* error;
  };
  // Each error is matched as a substring, so a case can leave out the file name or path.
  const Case cases[] = {
      {R"({"bones": [{"name": "A", "parent": "Nowhere"}]})", "bad.json: /bones: bone \"A\" has no parent \"Nowhere\""},
      {R"({"bones": [{"name": "A", "part": {"shape": "cone"}}]})", "bad.json: /bones: bone \"A\": unknown shape \"cone\""},
      {R"({"bones": [{"name": "A", "part": {"color": "gold"}}]})", "bad.json: /bones: bone \"A\": no palette colour \"gold\""},
      {R"({"bones": [{"name": "A", "parent": "B"}, {"name": "B", "parent": "A"}]})", "is its own ancestor"},
      {R"({"changes": [{"bone": "Tail", "scale": [1, 1, 1]}]})", "bad.json: /changes/0/bone: no bone named \"Tail\""},
      {R"({"bones": [{"name": "A"}, {"name": "A"}]})", "bad.json: /bones/1/name: a second bone named \"A\""},
      {R"({"bones": [{"name": "A", "size": 2}]})", "bad.json: /bones/0: unknown key \"size\""},
      {R"({"base": "rigs/none.json"})", "bad.json: /base: cannot load the base rig"},
  };
  for (const Case& c : cases) {
    LogCapture log;
    // Errors pile up in Assets, so without this a message from an earlier case could satisfy a
    // later one.
    Assets::ClearErrors();
    std::unique_ptr<Rig> rig = Rig::Parse(c.json, "bad.json");
    ASSERT_NE(rig, nullptr) << c.json;
    bool found = false;
    for (const std::string& e : Assets::Errors()) found |= e.find(c.error) != std::string::npos;
    EXPECT_TRUE(found) << c.json << "\n first: " << (Assets::Errors().empty() ? "" : Assets::Errors().front());
    SceneObject& model = scene().CreateObject("M");
    rig->Build(model.GetTransform());
    // Every bone must still reach the scene, even in the case where A and B are each other's
    // parent, so the loop has to be broken before building.
    for (const Rig::Bone& b : rig->Bones()) EXPECT_NE(model.GetTransform().Find(b.name), nullptr) << b.name;
  }
}

TEST_F(RigTest, BuildMakesTheHierarchyWithPartsAndRigModelRebindsItsAnimator) {
  SceneObject& model = scene().CreateObject("Model");
  // The model stays inactive until _rig is set, so the skeleton can be built from it on
  // activation.
  model.SetActive(false);
  model.AddComponent<RigModel>()._rig = "rigs/base.json";
  ClipPlayer& player = model.AddComponent<ClipPlayer>();
  model.SetActive(true);
  Transform* skeleton = model.GetComponent<RigModel>()->Skeleton();
  ASSERT_NE(skeleton, nullptr);
  Transform* head = model.GetTransform().Find("Head");
  ASSERT_NE(head, nullptr);
  EXPECT_EQ(head->Parent()->Owner().Name(), "Chest");
  // Hips at 1, Chest 0.3 above and Head 0.5 above that make 1.8. The quarter turn of Chest is
  // about y, so it leaves the height alone.
  EXPECT_NEAR(head->Position().y, 1.8f, 1e-5f);
  const RigPart* part = head->Owner().GetComponent<RigPart>();
  ASSERT_NE(part, nullptr);
  EXPECT_EQ(part->_shape, RigPart::Shape::Sphere);
  EXPECT_EQ(model.GetTransform().Find("Chest")->Owner().GetComponent<RigPart>(), nullptr);
  EXPECT_LT(Math::Angle(model.GetTransform().Find("Chest")->LocalRotation(), Math::Euler(0, 90, 0)), 0.01f);

  // The player was added before the bones existed, so it can move the head only if it was bound
  // again after the build.
  player.AddClip(HoldX("Head", 0.25f), "Nod");
  player.Play("Nod");
  player.Advance(kStep);
  EXPECT_FLOAT_EQ(head->LocalPosition().x, 0.25f);
  // Building again does not duplicate the bones.
  EXPECT_TRUE(model.GetComponent<RigModel>()->Build());
  // The base rig has a single root, so a second skeleton left beside the first would make this 2.
  EXPECT_EQ(model.GetTransform().ChildCount(), 1u);
}

}  // namespace
}  // namespace eng::test
