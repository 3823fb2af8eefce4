// keepfall-collisiongen: builds the colliders of room templates from their CollisionGenerator
// description and writes them to the colliders template each generator names.
//   keepfall-collisiongen [--content DIR] [--check] rooms/a.json rooms/b.json ...
// With no room named, every room under rooms/ is visited. --check writes nothing and exits 1
// when a stored colliders file differs from what its description builds.
#include "GameTypes.h"
#include "dungeon/authoring/CollisionExport.h"
#include "engine/assets/Asset.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  std::string content = KF_SOURCE_DIR "/content";
  bool check = false;
  std::vector<std::string> rooms;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--content" && i + 1 < argc) {
      content = argv[++i];
    } else if (a == "--check") {
      check = true;
    } else if (a == "--help") {
      std::puts("usage: keepfall-collisiongen [--content DIR] [--check] [rooms/x.json ...]");
      return 0;
    } else {
      rooms.push_back(a);
    }
  }
  eng::Log::SetSink([](eng::LogLevel level, std::string_view line) {
    if (level != eng::LogLevel::Info) std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
  });
  eng::Assets::SetRoot(content);
  keepfall::RegisterGameTypes();
  if (rooms.empty()) {
    namespace fs = std::filesystem;
    for (const auto& e : fs::directory_iterator(fs::path(content) / "rooms"))
      if (e.is_regular_file() && e.path().extension() == ".json") rooms.push_back("rooms/" + e.path().filename().string());
    std::sort(rooms.begin(), rooms.end());
  }
  int problems = 0;
  for (const std::string& room : rooms)
    for (const std::string& p : Bravik::Tools::SyncRoomColliders(room, !check)) {
      std::fprintf(stderr, "%s\n", p.c_str());
      ++problems;
    }
  eng::Engine::Instance().Reset();
  return problems ? 1 : 0;
}
