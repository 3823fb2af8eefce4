/*
 * Checks that a material swap over an object tree pairs the searched and the replacement list by
 * position and counts what it changed. One tree is swapped twice, and the second call works on
 * what the first one left behind. The engine is a shared singleton, so the test resets it before
 * and after to keep objects from leaking between tests.
 */
#include "dungeon/MaterialSwap.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace dungeon::test {
namespace {

TEST(MaterialSwapTest, SlotsHoldingASwapMaterialGetItsReplacementAndOthersStay) {
  eng::Engine::Instance().Reset();
  auto stone = std::make_shared<eng::Material>(), moss = std::make_shared<eng::Material>(),
       wood = std::make_shared<eng::Material>(), ember = std::make_shared<eng::Material>();
  eng::SceneObject& root = eng::Engine::Instance().ActiveScene().CreateObject("Level");
  eng::SceneObject& wall = eng::Engine::Instance().ActiveScene().CreateObject("Wall", &root.GetTransform());
  eng::SceneObject& door = eng::Engine::Instance().ActiveScene().CreateObject("Door", &root.GetTransform());
  door.SetActive(false);  // switched-off pieces (pooled barriers) swap too
  auto& wallRenderer = wall.AddComponent<eng::MeshRenderer>();
  wallRenderer.SetSharedMaterials({stone, wood});
  auto& doorRenderer = door.AddComponent<eng::MeshRenderer>();
  doorRenderer.SetSharedMaterials({wood});
  // stone -> moss; wood has no replacement (an empty slot).
  EXPECT_EQ(LevelGeneration::SwapSharedMaterials(root, {stone, wood}, {moss, nullptr}), 1);
  EXPECT_EQ(wallRenderer.SharedMaterials(), (std::vector<std::shared_ptr<eng::Material>>{moss, wood}));
  EXPECT_EQ(doorRenderer.SharedMaterials(), (std::vector<std::shared_ptr<eng::Material>>{wood}));
  // Wood sits in the wall's second slot and in the door's first, hence 2. The wall still counts
  // here because the null replacement kept its wood above.
  EXPECT_EQ(LevelGeneration::SwapSharedMaterials(root, {wood}, {ember}), 2);
  EXPECT_EQ(doorRenderer.SharedMaterials()[0], ember);
  eng::Engine::Instance().Reset();
}

}  // namespace
}  // namespace dungeon::test
