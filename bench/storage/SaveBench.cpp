// Cost of one save of the save file, as built: encode, write a temporary file, fsync it, keep the
// last good copy (hard link), rename, fsync the directory. The two fsyncs are nearly all of it,
// and they depend on the disk: run this from a directory on the device the game will use (the
// files go to a temporary folder under the working directory, not /tmp, which may be memory).
// Encode and the cached read are measured apart to show the part that is ours.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/storage/DataDirectory.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/storage/TaggedFile.h"
#include "engine/storage/TaggedFileReader.h"
#include "engine/storage/TaggedFileWriter.h"

namespace {

constexpr const char* kSave = "banana.dat";

class BenchDirectory {
 public:
  BenchDirectory() {
    std::string pattern = (std::filesystem::current_path() / "bench-storage-XXXXXX").string();
    if (::mkdtemp(pattern.data())) _dir = pattern;
    eng::DataDirectory::SetCurrent(_dir);
    eng::TaggedFile::ForgetCache();
  }
  ~BenchDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(_dir, ignored);
  }
  BenchDirectory(const BenchDirectory&) = delete;
  BenchDirectory& operator=(const BenchDirectory&) = delete;
  std::uintmax_t Bytes(const char* name) const {
    std::error_code ignored;
    return std::filesystem::file_size(_dir / name, ignored);
  }

 private:
  std::filesystem::path _dir;
};

// The player data: five tags, sized for a catalogue of 8 heroes and 6 upgrades.
void WritePlayerData(eng::TaggedFileWriter& writer, int32_t n) {
  writer.Write("Gold", 200 + n);
  writer.Write("SelectedCharacter", n % 8);
  writer.Write("UnlockedCharacters", std::vector<bool>{true, true, false, true, false, false, true, false});
  writer.Write("UpgradeLevels", std::vector<int32_t>{2, -1, 0, 4, -1, 1});
  writer.Write("Tutorial", true);
}

// The whole file during a run: the player data with its date plus the run snapshot.
void WriteFullFile(eng::TaggedFileWriter& writer, int32_t n) {
  writer.Write("UpdateDate", int64_t{638'700'000'000'000'000} + n);
  WritePlayerData(writer, n);
  writer.Write("ProgressSaved", true);
  writer.Write("Defeated", false);
  writer.Write("ProgressScene", "Dungeon_02");
  writer.Write("ProgressDeaths", 1);
  writer.Write("ProgressKills", 40 + n);
  writer.Write("ProgressDungeonLevel", 3);
  writer.Write("ProgressWeapon", 12);
  writer.Write("ProgressExperience", 1850 + n);
  writer.Write("ProgressKeys", 2);
  writer.Write("ProgressSkillPoints", 1);
  writer.Write("ProgressUnlockedSkills", std::vector<int32_t>{2, 1, 0, 0, 1, 2, 0, 0, 1, 0, 0, 0});
  writer.Write("ProgressEquipedSkills", std::vector<int32_t>{4, 0, -1});
  writer.Write("ProgressCurrentHealth", int64_t{310});
  writer.Write("ProgressCurrentShield", int64_t{45});
  writer.Write("ProgressStats", eng::StatsRecord{25, 10, 0, 0, 4.5f, 0, 0, 0, 0});
}

// Times every iteration on its own so the median of single saves can be reported.
template <class Save> void RunSaves(benchmark::State& state, Save save) {
  std::vector<double> micros;
  int32_t n = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    if (!save(++n)) state.SkipWithError("save failed");
    micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
  }
  if (micros.empty()) return;
  std::sort(micros.begin(), micros.end());
  state.counters["median_us"] = micros[micros.size() / 2];
  state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
}

void BM_SavePlayerData(benchmark::State& state) {
  BenchDirectory dir;
  RunSaves(state, [](int32_t n) {
    eng::TaggedFileWriter writer(kSave);
    WritePlayerData(writer, n);
    return writer.Commit();
  });
  state.counters["bytes_on_disk"] = static_cast<double>(dir.Bytes(kSave));
  state.counters["with_backup_bytes"] = static_cast<double>(dir.Bytes(kSave) + dir.Bytes("banana.dat.bak"));
}
BENCHMARK(BM_SavePlayerData)->Unit(benchmark::kMicrosecond)->Iterations(300);

void BM_SaveFullFileDuringARun(benchmark::State& state) {
  BenchDirectory dir;
  RunSaves(state, [](int32_t n) {
    eng::TaggedFileWriter writer(kSave);
    WriteFullFile(writer, n);
    return writer.Commit();
  });
  state.counters["tags"] = static_cast<double>(eng::TaggedFileReader(kSave).Content().Size());
  state.counters["bytes_on_disk"] = static_cast<double>(dir.Bytes(kSave));
  state.counters["with_backup_bytes"] = static_cast<double>(dir.Bytes(kSave) + dir.Bytes("banana.dat.bak"));
}
BENCHMARK(BM_SaveFullFileDuringARun)->Unit(benchmark::kMicrosecond)->Iterations(300);

// The snapshot alone over a file that already holds the player data (what the run writes).
void BM_SaveRunSnapshotOnly(benchmark::State& state) {
  BenchDirectory dir;
  {
    eng::TaggedFileWriter writer(kSave);
    WriteFullFile(writer, 0);
    writer.Commit();
  }
  RunSaves(state, [](int32_t n) {
    eng::TaggedFileWriter writer(kSave);
    writer.Write("ProgressKills", 40 + n);
    writer.Write("ProgressExperience", 1850 + n);
    writer.Write("ProgressUnlockedSkills", std::vector<int32_t>{2, 1, 0, 0, 1, 2, 0, 0, 1, 0, 0, 0});
    writer.Write("ProgressStats", eng::StatsRecord{25, 10, 0, 0, 4.5f, 0, 0, 0, 0});
    return writer.Commit();
  });
  state.counters["bytes_on_disk"] = static_cast<double>(dir.Bytes(kSave));
}
BENCHMARK(BM_SaveRunSnapshotOnly)->Unit(benchmark::kMicrosecond)->Iterations(300);

void BM_SaveSettings(benchmark::State& state) {
  BenchDirectory dir;
  eng::KeyValueStore store;
  RunSaves(state, [&store](int32_t n) {
    store.SetFloat("Sfx", 0.5f + 0.001f * static_cast<float>(n % 100));
    store.SetFloat("Music", 0.5f);
    store.SetInt("Shadows", 1);
    store.SetInt("ScreenShake", n % 2);
    return store.Save();
  });
  state.counters["bytes_on_disk"] = static_cast<double>(dir.Bytes("preferences.kv"));
}
BENCHMARK(BM_SaveSettings)->Unit(benchmark::kMicrosecond)->Iterations(300);

// Our own share of a save: building and encoding the full file, no I/O.
void BM_EncodeFullFile(benchmark::State& state) {
  eng::TaggedContent content;
  content.Set("UpdateDate", int64_t{638'700'000'000'000'000});
  content.Set("Gold", 200);
  content.Set("UnlockedCharacters", std::vector<bool>(8, true));
  content.Set("UpgradeLevels", std::vector<int32_t>(6, 1));
  for (const char* tag : {"ProgressDeaths", "ProgressKills", "ProgressDungeonLevel", "ProgressWeapon",
                          "ProgressExperience", "ProgressKeys", "ProgressSkillPoints", "SelectedCharacter"})
    content.Set(tag, 3);
  content.Set("ProgressUnlockedSkills", std::vector<int32_t>(12, 1));
  content.Set("ProgressEquipedSkills", std::vector<int32_t>(3, 1));
  content.Set("ProgressStats", eng::StatsRecord{});
  for (auto _ : state) benchmark::DoNotOptimize(content.Encode("KFTF"));
}
BENCHMARK(BM_EncodeFullFile);

// Opening a reader on a file this process wrote or read before: a stat and a shared pointer.
void BM_OpenCachedReader(benchmark::State& state) {
  BenchDirectory dir;
  {
    eng::TaggedFileWriter writer(kSave);
    WriteFullFile(writer, 0);
    writer.Commit();
  }
  for (auto _ : state) {
    eng::TaggedFileReader reader(kSave);
    benchmark::DoNotOptimize(reader.Read("Gold", int32_t{0}));
  }
}
BENCHMARK(BM_OpenCachedReader);

// Reading the file from disk as at start-up: read, check, parse.
void BM_OpenColdReader(benchmark::State& state) {
  BenchDirectory dir;
  {
    eng::TaggedFileWriter writer(kSave);
    WriteFullFile(writer, 0);
    writer.Commit();
  }
  for (auto _ : state) {
    eng::TaggedFile::ForgetCache();
    eng::TaggedFileReader reader(kSave);
    benchmark::DoNotOptimize(reader.Read("Gold", int32_t{0}));
  }
}
BENCHMARK(BM_OpenColdReader);

}  // namespace

BENCHMARK_MAIN();
