// The animation types as content sees them: components built from a template by name, clips
// referenced from records, and the content check of clips/ and rigs/.
#include "AnimationTestSupport.h"

#include "engine/assets/ContentCheck.h"
#include "engine/assets/Template.h"

#include <filesystem>
#include <algorithm>
#include <fstream>

#include <unistd.h>

namespace eng::test {
namespace {

// Gives each test a content folder of its own on disk, holding a two-bone rig and a looping clip,
// and points the asset store at it. Tests add their own files with Write before they load
// anything.
class AnimationTypes : public AnimationTest {
 protected:
  void SetUp() override {
    AnimationTest::SetUp();
    // The process id keeps test processes that run at the same time from writing into or deleting
    // each other's folder.
    root = std::filesystem::temp_directory_path() / ("kf_anim_types_" + std::to_string(::getpid()));
    for (const char* folder : {"clips", "rigs", "templates"}) std::filesystem::create_directories(root / folder);
    Write("rigs/mini.json", R"({"bones": [{"name": "Hips", "position": [0, 1, 0], "part": {"shape": "box"}},
                                          {"name": "Head", "parent": "Hips", "position": [0, 0.5, 0]}]})");
    Write("clips/bob.json", R"({"length": 0.5, "wrapMode": 2,
        "tracks": [{"path": "Head", "interpolation": 1, "position": [[0, 0, 0.5, 0], [0.5, 0, 1, 0]]}]})");
    Assets::SetRoot(root.string());
  }
  void TearDown() override {
    // The reverse of SetUp: the store leaves the folder first, then the folder is deleted, then
    // the base class cleans up.
    Assets::SetRoot("content");
    std::filesystem::remove_all(root);
    AnimationTest::TearDown();
  }
  // The unnamed stream closes at the end of the statement, so the file can be read as soon as this
  // returns.
  void Write(const std::string& path, const std::string& text) { std::ofstream(root / path) << text; }

  std::filesystem::path root;
};

TEST_F(AnimationTypes, ATemplateNamesTheRigAndTheClipsOfItsModel) {
  Write("templates/model.json", R"({"name": "Model", "components": [
      {"type": "RigModel", "_rig": "rigs/mini.json"},
      {"type": "ClipPlayer", "_clips": [{"_name": "Idle", "_clip": "clips/bob.json", "_speed": 2}], "_defaultClip": "Idle"},
      {"type": "Animator", "_cullingMode": 1}]})");
  const Template* t = Assets::LoadTemplate("templates/model.json");
  ASSERT_NE(t, nullptr);
  SceneObject& model = Instantiate(*t);
  // The message after << is evaluated on failure alone, so front() is not called on an empty list.
  EXPECT_TRUE(Assets::Errors().empty()) << Assets::Errors().front();
  ClipPlayer* player = model.GetComponent<ClipPlayer>();
  ASSERT_NE(player, nullptr);
  EXPECT_TRUE(player->IsPlaying("Idle"));
  EXPECT_EQ(player->GetClip("Idle"), AnimationClip::Load("clips/bob.json"));
  // The template lists the Animator after the player, and still the player ends up with that one.
  EXPECT_EQ(player->GetAnimator(), model.GetComponent<Animator>());
  EXPECT_EQ(player->GetAnimator()->GetCullingMode(), Animator::CullingMode::CullUpdateTransforms);
  player->Advance(0.125f);  // at speed 2: a quarter second into the clip
  Transform* head = model.GetTransform().Find("Head");
  ASSERT_NE(head, nullptr);
  // 0.125 s at speed 2 is 0.25 s into a clip of 0.5 s: halfway between the keys at y 0.5 and y 1.
  EXPECT_NEAR(head->LocalPosition().y, 0.75f, 1e-5f);
}

TEST_F(AnimationTypes, TheContentCheckReportsBadClipsAndRigs) {
  Write("clips/broken.json", R"({"length": 1, "tracks": [{"path": "Head", "rotation": [[0.5, 0, 0, 0], [0.2, 0, 0, 0]]}]})");
  Write("rigs/broken.json", R"({"base": "rigs/mini.json", "changes": [{"bone": "Tail", "scale": [2, 2, 2]}]})");
  LogCapture log;
  // Matches the four files in the folder, two from SetUp and the two broken ones, and not the
  // number of errors, which is two.
  EXPECT_EQ(ContentCheck::Run(), 4);
  std::vector<std::string> errors = Assets::Errors();
  ASSERT_EQ(errors.size(), 2u);
  // Sorted so that the order in which the files are visited does not matter. The list is a copy,
  // so the store's own list keeps its order.
  std::sort(errors.begin(), errors.end());
  EXPECT_EQ(errors[0], "clips/broken.json: /tracks/0/rotation/1: key times must increase");
  EXPECT_EQ(errors[1], "rigs/broken.json: /changes/0/bone: no bone named \"Tail\" to change");
}

}  // namespace
}  // namespace eng::test
