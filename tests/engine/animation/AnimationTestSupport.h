// Shared pieces of the animation tests: a clean engine and asset store per test, clips written
// inline as JSON, and a tiny two-bone model.
#pragma once

#include "engine/animation/Animation.h"
#include "engine/assets/Asset.h"
#include "engine/core/Log.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace eng::test {

// Steps of 1/64 s add up exactly in binary, so pass ends land on a step.
inline constexpr float kStep = 1.0f / 64.0f;

class AnimationTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    RegisterAnimationTypes();
    Assets::Clear();
    Rig::ClearCache();
  }
  void TearDown() override {
    EngineTest::TearDown();
    Assets::Clear();
    Rig::ClearCache();
  }

  // A clip from JSON text, kept alive for the test; the text must be free of errors.
  const AnimationClip* Clip(const std::string& json, const std::string& name = "test.json") {
    const size_t before = Assets::Errors().size();
    _clips.push_back(AnimationClip::Parse(json, name));
    EXPECT_EQ(Assets::Errors().size(), before) << (Assets::Errors().empty() ? "" : Assets::Errors().back());
    return _clips.back().get();
  }

  // A clip holding bone `path` at position x = `x` for its whole length.
  const AnimationClip* HoldX(const std::string& path, float x, float length = 0.25f, int wrap = 1) {
    return Clip(R"({"length": )" + std::to_string(length) + R"(, "wrapMode": )" + std::to_string(wrap) +
                R"(, "tracks": [{"path": ")" + path + R"(", "position": [[0, )" + std::to_string(x) + R"(, 0, 0]]}]})");
  }

  // Model/Body/Arm, with Body at (0, 1, 0).
  struct Model {
    SceneObject* root;
    Transform* body;
    Transform* arm;
  };
  Model MakeModel(const std::string& name = "Model") {
    SceneObject& root = scene().CreateObject(name);
    SceneObject& body = scene().CreateObject("Body", &root.GetTransform());
    body.GetTransform().SetLocalPosition({0, 1, 0});
    SceneObject& arm = scene().CreateObject("Arm", &body.GetTransform());
    arm.GetTransform().SetLocalPosition({0.5f, 0, 0});
    return {&root, &body.GetTransform(), &arm.GetTransform()};
  }

 private:
  std::vector<std::unique_ptr<AnimationClip>> _clips;
};

}  // namespace eng::test
