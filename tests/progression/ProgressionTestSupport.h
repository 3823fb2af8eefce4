// Shared fixture of the progression tests: a fresh engine and a temporary data directory per
// test (save file, key-value store), no player data left over from another test, and helpers to
// make a save manager, count its events and read what reached the disk.
#pragma once

#include "core/GameManager.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/storage/DataDirectory.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/storage/TaggedFile.h"
#include "engine/storage/TaggedFileReader.h"
#include "progression/SaveManager.h"
#include "support/EngineFixture.h"
#include "support/TempDataDir.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace progression_test {

class ProgressionTest : public eng::test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ASSERT_TRUE(_dir.MakeCurrent());
    eng::TaggedFile::ForgetCache();
    GameManager::ForgetPlayerData();
  }

  void TearDown() override {
    EngineTest::TearDown();  // destroys the save manager, which writes what is pending
    GameManager::ForgetPlayerData();
    // Saved now, so that the store does not write into this folder after it is gone.
    eng::KeyValueStore::Instance().Save();
    eng::TaggedFile::ForgetCache();
  }

  // A save manager on its own object; `configure` runs before it wakes (authored fields).
  template <class Configure>
  SaveManager& MakeSaveManager(Configure configure) {
    eng::SceneObject& object = scene().CreateObject("SaveManager");
    object.SetActive(false);
    SaveManager& manager = object.AddComponent<SaveManager>();
    configure(manager);
    object.SetActive(true);
    return manager;
  }
  SaveManager& MakeSaveManager() {
    return MakeSaveManager([](SaveManager&) {});
  }

  // Frames of 1/60 s; the save window is one second.
  void Seconds(double seconds) { Frames(static_cast<int>(seconds * 60 + 0.5)); }

  // A reader of what is on disk now, not what the process cached.
  static eng::TaggedFileReader ReadFromDisk() {
    eng::TaggedFile::ForgetCache();
    return eng::TaggedFileReader(SaveManager::_savePath);
  }

  std::filesystem::path PathOf(const std::string& name) const { return _dir / name; }

  static std::string ReadRaw(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  static void WriteRaw(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
  }

  eng::test::TempDataDir _dir{"kf-progression"};
};

// Counts the save manager's events (the counters outlive this object: the manager may raise
// events after the test body, when it is destroyed).
class SaveEvents {
 public:
  explicit SaveEvents(SaveManager& manager) {
    manager.OnSave.Subscribe([count = _saves] { ++*count; });
    manager.OnSaveAttempt.Subscribe([count = _attempts] { ++*count; });
  }
  int Saves() const { return *_saves; }
  int Attempts() const { return *_attempts; }

 private:
  std::shared_ptr<int> _saves = std::make_shared<int>(0);
  std::shared_ptr<int> _attempts = std::make_shared<int>(0);
};

}  // namespace progression_test
