// The shipped AI tunings load, and every enemy and boss template, and every kind in the list of
// kinds, drives its character with one under which the kind can attack: a kind whose moves all
// lie beyond its AI's attack distance would chase the hero for ever.
#include "control/AiControllerData.h"
#include "control/AiKinds.h"
#include "control/ControlTypes.h"
#include "core/CoreTypes.h"
#include "audio/AudioTypes.h"
#include "engine/animation/AnimationTypes.h"
#include "engine/assets/Asset.h"
#include "engine/audio/AudioTypes.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/render/RenderTypes.h"
#include "fight/CharacterData.h"
#include "fight/FightTypes.h"
#include "fight/Move.h"
#include "support/EngineFixture.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using Bravik::FightSystem::CharacterData;
using Bravik::FightSystem::Move;

// Follows the shipped files from an enemy template to the tuning and the character data it names,
// and checks that the two fit together. The fixture registers the asset types and points the asset
// root at the content folder before anything is loaded, and puts the old root back afterwards.
// Templates are read as plain JSON, so no object is built from them, while tunings and character
// data go through the asset loader. CanAttack is the shared test of whether a kind can fight under
// a given tuning.
class AiContent : public eng::test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    eng::RegisterAudioTypes();
    eng::RegisterRenderTypes();
    eng::RegisterAnimationTypes();
    eng::RegisterPhysicsTypes();
    RegisterCoreTypes();
    RegisterGameAudioTypes();
    RegisterFightTypes();
    RegisterControlTypes();
    _previousRoot = eng::Assets::Root();
    eng::Assets::SetRoot(fs::path(KF_SOURCE_DIR) / "content");
  }
  void TearDown() override {
    eng::Assets::SetRoot(_previousRoot);
    EngineTest::TearDown();
  }
  // A file that cannot be opened makes parse throw, which fails the test instead of passing as
  // empty data.
  static nlohmann::json Read(const fs::path& path) {
    std::ifstream in(path);
    return nlohmann::json::parse(in);
  }
  // One usable move is enough, and empty slots are skipped. With an attack distance of 200, a move
  // with an ideal distance of 150 counts and one of 250 does not. A distance of 10000 or more
  // never counts, however far the tuning reaches.
  static bool CanAttack(const CharacterData& data, const AiControllerData& ai) {
    for (const Move* move : {data._attack1.Get(), data._attack2.Get(), data._attack3.Get(), data._attack4.Get(),
                             data._attack5.Get()})
      if (move && move->_idealDistance < 10000 && move->_idealDistance <= ai._attackDistance) return true;
    return false;
  }
  std::string _previousRoot;
};

TEST_F(AiContent, EveryEnemyTemplateHasATuningUnderWhichItsKindCanAttack) {
  const fs::path root = fs::path(KF_SOURCE_DIR) / "content";
  int templates = 0;
  for (const auto& entry : fs::directory_iterator(root / "templates" / "enemies")) {
    SCOPED_TRACE(entry.path().filename().string());
    ++templates;
    const nlohmann::json wrapper = Read(entry.path());
    std::string aiPath;
    for (const auto& c : wrapper.at("components"))
      if (c.at("type") == "AiController") aiPath = c.at("_defaultAiData").get<std::string>();
    // ASSERT ends the whole test at the first template without a controller, since nothing after
    // it could be checked.
    ASSERT_FALSE(aiPath.empty()) << "no AI controller on the wrapper";
    const AiControllerData* ai = eng::Assets::Load<AiControllerData>(aiPath);
    ASSERT_NE(ai, nullptr) << aiPath;
    EXPECT_GT(ai->_thinkRate, 0);
    EXPECT_GT(ai->_attackRate, 0);

    // The wrapper carries the controller and its single child the character, so the character data
    // is found one template further on.
    ASSERT_EQ(wrapper.at("children").size(), 1u);
    const std::string characterTemplate = wrapper.at("children")[0].at("template").get<std::string>();
    std::string dataPath;
    const nlohmann::json character = Read(root / characterTemplate);
    for (const auto& c : character.at("components"))
      if (c.at("type") == "Character") dataPath = c.at("_data").get<std::string>();
    const CharacterData* data = eng::Assets::Load<CharacterData>(dataPath);
    ASSERT_NE(data, nullptr) << dataPath;
    EXPECT_TRUE(CanAttack(*data, *ai)) << dataPath << " under " << aiPath;
  }
  // Keeps the test from passing on an empty or half-filled folder.
  EXPECT_GE(templates, 8);
  for (const std::string& line : eng::Assets::Errors()) ADD_FAILURE() << line;
}

TEST_F(AiContent, EveryCharacterKindIsListedWithATuningItCanAttackUnder) {
  const AiKinds* kinds = eng::Assets::Load<AiKinds>(AiKinds::kShippedPath);
  ASSERT_NE(kinds, nullptr);
  for (const auto& entry : fs::directory_iterator(fs::path(KF_SOURCE_DIR) / "content" / "characters")) {
    const std::string path = "characters/" + entry.path().filename().string();
    SCOPED_TRACE(path);
    const CharacterData* data = eng::Assets::Load<CharacterData>(path);
    ASSERT_NE(data, nullptr);
    bool listed = false;
    // Compares addresses, which relies on the loader giving out one object per path. The list is
    // searched directly, so a tuning returned by For does not by itself count as being listed.
    for (const AiKinds::Kind& kind : kinds->_kinds) listed = listed || kind._character.Get() == data;
    EXPECT_TRUE(listed) << "a new kind is missing from " << AiKinds::kShippedPath;
    const AiControllerData* ai = kinds->For(data);
    ASSERT_NE(ai, nullptr);
    EXPECT_TRUE(CanAttack(*data, *ai));
  }
  // Gathers load errors from the whole test, including those of assets that the loaded ones refer
  // to.
  for (const std::string& line : eng::Assets::Errors()) ADD_FAILURE() << line;
}

}  // namespace
