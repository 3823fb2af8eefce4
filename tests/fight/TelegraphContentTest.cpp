// The shipped foes warn before they strike hard: every move of a character that is not a hero
// whose hit knocks back or up draws its spell indicator on the ground, filling until that hit.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

namespace {

const std::filesystem::path kContent = KF_SOURCE_DIR "/content";

nlohmann::json Read(const std::filesystem::path& path) {
  std::ifstream in(path);
  return nlohmann::json::parse(in, nullptr, false);
}

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return s;
}

TEST(TelegraphContent, EveryHeavyFoeMoveShowsItsIndicatorUntilItsFirstHeavyHit) {
  std::set<std::string> heroes;
  const nlohmann::json database = Read(kContent / "database.json");
  for (const auto& hero : database["_playableCharacters"])
    heroes.insert(Lower(hero["_name"].get<std::string>()));
  ASSERT_FALSE(heroes.empty());
  int heavy = 0;
  for (const auto& file : std::filesystem::directory_iterator(kContent / "characters")) {
    if (heroes.contains(file.path().stem().string())) continue;
    const nlohmann::json character = Read(file.path());
    for (const char* slot : {"_attack1", "_attack2", "_attack3", "_attack4", "_attack5"}) {
      if (!character.contains(slot) || !character[slot].is_string()) continue;
      const std::string movePath = character[slot].get<std::string>();
      const nlohmann::json move = Read(kContent / movePath);
      for (const auto& frame : move.value("_frames", nlohmann::json::array())) {
        if (frame["_hitData"].value("_hitType", 0) == 0) continue;
        SCOPED_TRACE(file.path().filename().string() + " " + movePath);
        ++heavy;
        const nlohmann::json indicator = move.value("_spellIndicator", nlohmann::json::object());
        ASSERT_TRUE(indicator.value("_haveIndicator", false)) << "no warning before a heavy hit";
        EXPECT_TRUE(std::filesystem::exists(kContent / indicator.value("_indicator", std::string("?"))));
        EXPECT_LE(indicator.value("_end", 1e9), frame.value("_start", 0.0) + 1e-4) << "still filling after the hit";
        EXPECT_LT(indicator.value("_start", 0.0), indicator.value("_end", 0.0));
        break;  // the first heavy hit is the one to warn of
      }
    }
  }
  EXPECT_GE(heavy, 5) << "the brute, the stalker, the lich and the bone king strike hard";
}

}  // namespace
