// Command-line options of the game, declared once in a table that also prints the usage text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace keepfall {

struct Options {
  bool headless = false;
  std::optional<int64_t> frames;
  std::optional<double> seconds;
  std::optional<double> fixedDt;
  std::optional<uint32_t> seed;
  std::string scene;
  std::string dataDir;
  std::string content = "";
  std::string screenshot;
  int windowWidth = 540;  // --window WxH: a phone held upright unless told otherwise
  int windowHeight = 960;
  bool verbose = false;  // --verbose: info lines too, not only warnings and errors
  std::string backend;
  bool offline = false;
  std::string deepLink;  // --deep-link: the launch address
  bool checkContent = false;
  bool dumpLayout = false;
  int level = 1;
  int iterations = 500;
  bool stateHash = false;
  bool autoplay = false;
  std::string record;  // --record FILE: write a replay of this run at its end
  bool tournament = false;  // --tournament: the run is a tournament run
  std::string replay;  // --replay FILE: play a replay back and check where it ends
  std::string autoplayReport;  // --autoplay-report: where the bot's summary goes as JSON
  bool help = false;
};

// Parses argv; on a bad option or value writes the problem and the usage to `error`.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error);
std::string Usage();

}  // namespace keepfall
