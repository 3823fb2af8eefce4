// Cost of the game's saves through the save manager: the player data written and waited for until
// the disk holds it (as quitting does), and the run snapshot written over a file that holds the
// player data, timed on the frame only (the background writer finishes each one untimed before
// the next). The waited figure is nearly all the storage layer's two fsyncs, which depend on the
// disk: the files go to a temporary folder under the working directory (not /tmp, which may be
// memory), so run this from a folder on the device the game will use.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/storage/DataDirectory.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/storage/TaggedFile.h"
#include "engine/storage/TaggedFileReader.h"
#include "progression/SaveManager.h"
#include "progression/SaveableStatsProperty.h"
#include "progression/Saveable.h"

namespace {

// A data directory and a save manager in a fresh engine, with a catalogue-sized player data
// (8 heroes, 6 upgrades).
class BenchGame {
 public:
  BenchGame() {
    std::string pattern = (std::filesystem::current_path() / "bench-progression-XXXXXX").string();
    if (::mkdtemp(pattern.data())) _dir = pattern;
    eng::DataDirectory::SetCurrent(_dir);
    eng::TaggedFile::ForgetCache();
    eng::Engine::Instance().Reset();
    _manager = &eng::Engine::Instance().ActiveScene().CreateObject("SaveManager").AddComponent<SaveManager>();
    SaveManager::PlayerData& data = _manager->PlayerSettingsData();
    data.UnlockedCharacters().Value = {true, true, false, true, false, false, true, false};
    data.UpgradeLevels().Value = {2, -1, 0, 4, -1, 1};
    data.TutorialPassed().Value = true;
    _manager->WriteNow(true);  // the first write also stores the settings' keys
  }
  ~BenchGame() {
    eng::Engine::Instance().Reset();
    eng::KeyValueStore::Instance().Save();
    std::error_code ignored;
    std::filesystem::remove_all(_dir, ignored);
  }
  BenchGame(const BenchGame&) = delete;
  BenchGame& operator=(const BenchGame&) = delete;

  SaveManager& Manager() { return *_manager; }
  double Bytes(const char* name) const {
    std::error_code ignored;
    return static_cast<double>(std::filesystem::file_size(_dir / name, ignored));
  }

 private:
  std::filesystem::path _dir;
  SaveManager* _manager = nullptr;
};

// Times every iteration on its own so the median of single saves can be reported.
template <class Save> void RunSaves(benchmark::State& state, Save save) {
  std::vector<double> micros;
  int32_t n = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    if (!save(++n)) state.SkipWithError("save failed");
    micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    state.PauseTiming();
    if (!SaveManager::Instance()->WaitForWrites()) state.SkipWithError("write failed");
    state.ResumeTiming();
  }
  if (micros.empty()) return;
  std::sort(micros.begin(), micros.end());
  state.counters["median_us"] = micros[micros.size() / 2];
  state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
}

void BM_SaveManagerPlayerData(benchmark::State& state) {
  BenchGame game;
  SaveManager& manager = game.Manager();
  RunSaves(state, [&manager](int32_t n) {
    manager.PlayerSettingsData().Gold().Value = 200 + n;
    return manager.WriteNow(true);
  });
  state.counters["tags"] = static_cast<double>(eng::TaggedFileReader(SaveManager::_savePath).Content().Size());
  state.counters["bytes_on_disk"] = game.Bytes(SaveManager::_savePath);
}
BENCHMARK(BM_SaveManagerPlayerData)->Unit(benchmark::kMicrosecond)->Iterations(300);

// The fifteen snapshot properties, as the run-progress manager writes them.
struct Snapshot {
  SaveableBool progressSaved{"ProgressSaved", true};
  SaveableBool defeated{"Defeated", false};
  SaveableString scene{"ProgressScene", "Dungeon_02"};
  SaveableInt deaths{"ProgressDeaths", 1};
  SaveableInt kills{"ProgressKills", 40};
  SaveableInt dungeonLevel{"ProgressDungeonLevel", 3};
  SaveableInt weapon{"ProgressWeapon", 12};
  SaveableIntArray unlockedSkills{"ProgressUnlockedSkills", {2, 1, 0, 0, 1, 2, 0, 0, 1, 0, 0, 0}};
  SaveableIntArray equipedSkills{"ProgressEquipedSkills", {4, 0, -1}};
  SaveableLong currentHealth{"ProgressCurrentHealth", 310};
  SaveableLong currentShield{"ProgressCurrentShield", 45};
  SaveableInt experience{"ProgressExperience", 1850};
  SaveableInt keys{"ProgressKeys", 2};
  SaveableInt skillPoints{"ProgressSkillPoints", 1};
  SaveableStatsProperty stats{"ProgressStats", {25, 10, 0, 0, 4.5f, 0, 0, 0, 0}};
  SaveManager::SaveableList All() {
    return {&progressSaved, &scene, &deaths, &kills, &dungeonLevel, &weapon, &unlockedSkills, &equipedSkills,
            &currentHealth, &currentShield, &experience, &keys, &skillPoints, &stats, &defeated};
  }
};

void BM_SaveManagerRunSnapshot(benchmark::State& state) {
  BenchGame game;
  SaveManager& manager = game.Manager();
  Snapshot snapshot;
  const SaveManager::SaveableList all = snapshot.All();
  RunSaves(state, [&](int32_t n) {
    snapshot.kills.Value = 40 + n;
    snapshot.experience.Value = 1850 + n;
    return manager.Save(all);
  });
  state.counters["tags"] = static_cast<double>(eng::TaggedFileReader(SaveManager::_savePath).Content().Size());
  state.counters["bytes_on_disk"] = game.Bytes(SaveManager::_savePath);
}
BENCHMARK(BM_SaveManagerRunSnapshot)->Unit(benchmark::kMicrosecond)->Iterations(300);

}  // namespace

BENCHMARK_MAIN();
