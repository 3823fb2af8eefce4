// Support for tests of the utility types: frames of an exact binary length, and a throw-away
// content folder loaded through the real asset loader.
#pragma once

#include "core/CoreUtilityTypes.h"
#include "engine/assets/Asset.h"
#include "engine/assets/Binder.h"
#include "engine/core/Time.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace Bravik::Tools::test {

// Frames of 1/64 s: sums of frame times are exact, so legs and countdowns end on a known frame.
class FrameTest : public eng::test::EngineTest {
 protected:
  static constexpr float kFrame = 1.0f / 64.0f;
  void SetUp() override {
    EngineTest::SetUp();
    engine().SetClock(&_clock);
  }
  // A fresh engine and clock for the next row of a table.
  void Restart() {
    engine().Reset();
    eng::Random::Seed(1);
    _clock = eng::SimulatedClock(1.0 / 64.0);
    engine().SetClock(&_clock);
  }

 private:
  eng::SimulatedClock _clock{1.0 / 64.0};
};

// Reads a record from JSON text through the binder, as content would; fails the test on any
// binder error.
template <class T>
void ReadJson(std::string_view text, T& record) {
  eng::BindContext ctx;
  ctx.file = "test";
  eng::bind::ReadRecord(eng::Json::parse(text), record, ctx);
  EXPECT_EQ(ctx.errors, 0) << text;
}

// Writes asset files under a fresh content root; the previous root comes back afterwards.
class UtilityTestContent {
 public:
  UtilityTestContent() : _previousRoot(eng::Assets::Root()) {
    static int counter = 0;
    _root = std::filesystem::temp_directory_path() /
            ("kf_utility_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    std::filesystem::create_directories(_root);
    RegisterCoreUtilityTypes();
    eng::Assets::Clear();
    eng::Assets::SetRoot(_root.string());
  }
  ~UtilityTestContent() {
    eng::Assets::Clear();
    eng::Assets::SetRoot(_previousRoot);
    std::error_code ignored;
    std::filesystem::remove_all(_root, ignored);
  }
  UtilityTestContent(const UtilityTestContent&) = delete;
  UtilityTestContent& operator=(const UtilityTestContent&) = delete;

  void Write(std::string_view path, std::string_view json) const {
    const std::filesystem::path file = _root / path;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << json;
  }

 private:
  std::string _previousRoot;
  std::filesystem::path _root;
};

}  // namespace Bravik::Tools::test
