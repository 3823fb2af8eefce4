// Fixture of the shipped-content tests: every type the game registers, and the content root at
// the repository's content folder, loaded as the game loads it.
#pragma once

#include "GameTypes.h"
#include "engine/assets/Asset.h"
#include "support/EngineFixture.h"

#include <filesystem>
#include <string>
#include <vector>

class ShippedContent : public eng::test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    keepfall::RegisterGameTypes();
    previousRoot = eng::Assets::Root();
    eng::Assets::SetRoot((std::filesystem::path(KF_SOURCE_DIR) / "content").string());
  }
  void TearDown() override {
    eng::Assets::SetRoot(previousRoot);
    EngineTest::TearDown();
  }
  // The content paths of a folder's files.
  static std::vector<std::string> Files(const std::string& folder) {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(eng::Assets::Root()) / folder))
      if (e.is_regular_file()) out.push_back(folder + "/" + e.path().filename().string());
    return out;
  }

  std::string previousRoot;
};
