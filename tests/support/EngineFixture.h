// A fresh engine per test: empty scenes, simulated clock, seeded random, no stray log lines.
#pragma once

#include "engine/core/Engine.h"
#include "engine/core/Random.h"

#include <gtest/gtest.h>

namespace eng::test {

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Instance().Reset();
    Random::Seed(1);
  }
  void TearDown() override { Engine::Instance().Reset(); }

  Engine& engine() { return Engine::Instance(); }
  Scene& scene() { return Engine::Instance().ActiveScene(); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Engine::Instance().RunFrame();
  }
};

}  // namespace eng::test
