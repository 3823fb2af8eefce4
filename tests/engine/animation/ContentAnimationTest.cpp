// The shipped rigs and clips: every file loads cleanly, every clip samples onto every rig, the
// fixed clip names and death clips exist, and attack clips strike where their "hit" event says.
#include "AnimationTestSupport.h"

#include "engine/assets/ContentCheck.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

namespace eng::test {
namespace {

// Runs the JSON under content/ through the engine's own loaders and checks the results as data and
// as posed models. Files lists one folder as sorted paths relative to the content root, and the
// fixture points Assets at that same source folder, so the paths can go straight into Rig::Load
// and AnimationClip::Load. The listing does not descend, which is why "clips" leaves out
// clips/props, and the sort gives failures a stable order. Most tests build models into the
// fixture's scene, sample clips onto them and read bone positions back.
std::vector<std::string> Files(const std::string& folder) {
  std::vector<std::string> out;
  for (const auto& e : std::filesystem::directory_iterator(std::string(KF_SOURCE_DIR) + "/content/" + folder))
    if (e.path().extension() == ".json") out.push_back(folder + "/" + e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

class ContentAnimation : public AnimationTest {
 protected:
  void SetUp() override {
    AnimationTest::SetUp();
    Assets::SetRoot(std::string(KF_SOURCE_DIR) + "/content");
  }
  // The asset root is static state that outlives the fixture, so it goes back to "content" before
  // the base class tears down.
  void TearDown() override {
    Assets::SetRoot("content");
    AnimationTest::TearDown();
  }
  // A rig that fails to load is recorded as a non-fatal failure and leaves a bare object, so
  // callers still get a valid reference. Each call adds a new model, even for a path built before.
  Transform& Build(const std::string& rigPath) {
    const Rig* rig = Rig::Load(rigPath);
    EXPECT_NE(rig, nullptr) << rigPath;
    SceneObject& model = scene().CreateObject(rigPath);
    if (rig) rig->Build(model.GetTransform());
    return model.GetTransform();
  }
};

TEST_F(ContentAnimation, EveryRigLoadsWithTheBonesTheFightNeeds) {
  const std::vector<std::string> rigs = Files("rigs");
  ASSERT_GE(rigs.size(), 12u);  // the humanoid, three heroes, six enemies, two bosses
  const char* required[] = {"Head", "LeftArm", "RightArm", "LeftLeg", "RightLeg", "BodyCenter", "WeaponHolder"};
  for (const std::string& path : rigs) {
    Transform& model = Build(path);
    for (const char* bone : required) EXPECT_NE(model.Find(bone), nullptr) << path << " lacks " << bone;
    // Compared by pointer: the holder must hang directly on the arm, not just somewhere below it.
    EXPECT_EQ(model.Find("WeaponHolder")->Parent(), model.Find("RightArm")) << path;
    std::vector<RigPart*> parts;
    model.Owner().GetComponentsInChildren(parts);
    EXPECT_GE(parts.size(), 10u) << path;
  }
  // The message is evaluated only when the check fails, so front() is not called on an empty list.
  EXPECT_TRUE(Assets::Errors().empty()) << Assets::Errors().front();
}

TEST_F(ContentAnimation, EveryClipLoadsAndSamplesOntoEveryRig) {
  // Character clips; clips/props/ moves scene props, not rigs.
  const std::vector<std::string> clips = Files("clips");
  ASSERT_GE(clips.size(), 30u);
  Transform& humanoid = Build("rigs/humanoid.json");
  std::vector<Transform*> models;
  // Each rig is built once and reused for every clip, so a pose can carry over from one clip to
  // the next.
  for (const std::string& rig : Files("rigs")) models.push_back(&Build(rig));
  for (const std::string& path : clips) {
    const AnimationClip* clip = AnimationClip::Load(path);
    ASSERT_NE(clip, nullptr) << path;
    // Track paths are held against the humanoid alone. The other rigs only have to take the
    // samples and stay finite and near the origin.
    for (const BoneTrack& t : clip->Tracks())
      EXPECT_NE(AnimationClip::FindBone(humanoid, t.path), nullptr) << path << " animates a missing bone " << t.path;
    for (Transform* model : models) {
      // Fractions of the clip length: both ends, points between, and 1.5 to go past the end. A two
      // second clip is sampled at three seconds there.
      for (float u : {0.f, 0.13f, 0.5f, 0.77f, 1.f, 1.5f}) {
        clip->SampleAnimation(*model, u * clip->Length());
        for (const char* bone : {"Head", "RightArm", "LeftLeg", "WeaponHolder"}) {
          const Vec3 p = model->Find(bone)->Position();
          ASSERT_TRUE(Math::IsFinite(p)) << path << " at " << u;
          EXPECT_LT(Math::Magnitude(p), 10.f) << path << " flings " << bone << " away at " << u;
        }
      }
    }
  }
  EXPECT_TRUE(Assets::Errors().empty()) << Assets::Errors().front();
}

TEST_F(ContentAnimation, ShippedClipsAndRigsPassTheContentCheck) {
  namespace fs = std::filesystem;
  // The process id keeps test processes that run at the same time out of each other's folder.
  const fs::path root = fs::temp_directory_path() / ("kf_anim_check_" + std::to_string(::getpid()));
  fs::create_directories(root);
  // Only these two folders are copied, so the number Run returns can be compared with the clip and
  // rig files alone.
  for (const char* folder : {"clips", "rigs"})
    fs::copy(fs::path(KF_SOURCE_DIR) / "content" / folder, root / folder, fs::copy_options::recursive);
  Assets::SetRoot(root.string());
  LogCapture quiet;
  // The copy is recursive but Files is not, so clips/props is added as a separate term. Files
  // still counts in the source folder, whatever the asset root is.
  EXPECT_EQ(static_cast<size_t>(ContentCheck::Run()),
            Files("clips").size() + Files("clips/props").size() + Files("rigs").size());
  // One failure per error shows them all at once, and since none is fatal the folder below is
  // still removed.
  for (const std::string& line : Assets::Errors()) ADD_FAILURE() << line;
  fs::remove_all(root);
}

TEST_F(ContentAnimation, FixedClipsDeathsAndAttackHitsAreThere) {
  const char* fixed[] = {"Idle", "Walk", "Hurt", "Shield", "Knockback", "Knockup", "Juggle",
                         "Fall", "Down", "Standing", "Pickup"};
  for (const char* name : fixed) {
    std::string file(name);
    // The clip name in lower case is its file name: "Knockback" becomes clips/knockback.json. The
    // unsigned char parameter matters because tolower is undefined for negative values.
    std::transform(file.begin(), file.end(), file.begin(), [](unsigned char c) { return std::tolower(c); });
    EXPECT_NE(AnimationClip::Load("clips/" + file + ".json"), nullptr) << name;
  }
  EXPECT_EQ(AnimationClip::Load("clips/idle.json")->GetWrapMode(), WrapMode::Loop);
  EXPECT_EQ(AnimationClip::Load("clips/walk.json")->GetWrapMode(), WrapMode::Loop);
  for (const char* death : {"clips/death_fall.json", "clips/death_slice.json", "clips/death_burst.json"}) {
    const AnimationClip* c = AnimationClip::Load(death);
    ASSERT_NE(c, nullptr) << death;
    EXPECT_EQ(c->GetWrapMode(), WrapMode::ClampForever) << death;
  }
  int attacks = 0;
  for (const std::string& path : Files("clips")) {
    const AnimationClip* c = AnimationClip::Load(path);
    for (const AnimationEvent& e : c->Events()) {
      if (e.name != "hit") continue;
      // A hit must fall strictly inside the clip, neither on its first instant nor on its last.
      EXPECT_GT(e.time, 0) << path;
      EXPECT_LT(e.time, c->Length()) << path;
      EXPECT_EQ(c->GetWrapMode(), WrapMode::Once) << path;
    }
    // EventTime is negative when there is no such event, so each clip adds 0 or 1, however many
    // hits it has.
    attacks += c->EventTime("hit") >= 0;
  }
  EXPECT_GE(attacks, 20);
}

TEST_F(ContentAnimation, AttacksReachAheadOfTheBodyAtTheirHit) {
  // Area attacks strike around the body rather than ahead of it; charges strike with the whole
  // body, carried forward by root motion.
  const std::vector<std::string> around = {"clips/lich_nova.json", "clips/bone_king_stomp.json",
                                           "clips/emberseer_teleport.json"};
  const std::vector<std::string> charges = {"clips/warden_dash.json", "clips/bone_king_charge.json"};
  const char* parts[] = {"Head", "LeftArm", "RightArm", "LeftLeg", "RightLeg"};
  for (const std::string& path : Files("clips")) {
    const AnimationClip* c = AnimationClip::Load(path);
    const float hit = c->EventTime("hit");
    if (hit < 0 || std::find(around.begin(), around.end(), path) != around.end()) continue;
    if (std::find(charges.begin(), charges.end(), path) != charges.end()) {
      // Forward is +z here, so a charge is judged by how far its root has travelled rather than by
      // its limbs.
      EXPECT_GT(c->SampleRootMotion(hit).z, 0.3f) << path << " has not moved forward at its hit";
      continue;
    }
    Transform& model = Build("rigs/humanoid.json");  // fresh: sampling leaves unkeyed bones alone
    // Poses the model at t and returns the z of its foremost part. The very low start value lets a
    // pose count even when every part is behind the origin.
    auto reach = [&](float t) {
      c->SampleAnimation(model, t);
      float best = -1e9f;
      for (const char* p : parts) best = std::max(best, model.Find(p)->Position().z);
      return best;
    };
    EXPECT_GT(reach(hit), 0.35f) << path << " strikes nothing ahead at its hit";
    // This rules out clips that merely start stretched forward: 0.5 at the hit passes the check
    // above, but with 0.3 at the start it fails here, needing more than 0.55.
    EXPECT_GT(reach(hit), reach(0) + 0.25f) << path;
  }
}

}  // namespace
}  // namespace eng::test
