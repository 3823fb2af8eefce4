// The 32 physics layers: their names and the collision matrix that decides which layers' dynamic
// bodies and triggers meet. Queries ignore the matrix; they take a LayerMask of their own.
// Names and the matrix are content (content/layers.json); until loaded, layer 0 is "Default" and
// every pair of layers collides.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace eng {

// One bit per layer: bit n set means layer n is included.
using LayerMask = uint32_t;
inline constexpr LayerMask kAllLayers = 0xFFFFFFFFu;

class Layers {
 public:
  static constexpr int kCount = 32;

  // Reads names and ignored pairs from a content file:
  //   {"names": ["Default", "", ...up to 32], "ignoredCollisions": [["Debris", "Character"], ...]}
  // Replaces the current table. Returns false (and keeps the defaults) when the file is missing or
  // malformed; every problem is logged with the file name.
  static bool Load(std::string_view contentPath = "layers.json");
  // Back to "Default" on layer 0, no other names, every pair colliding.
  static void ResetDefaults();

  // Index of a named layer, or -1.
  static int NameToLayer(std::string_view name);
  // Name of a layer, or empty for an unnamed or out-of-range one.
  static const std::string& LayerToName(int layer);
  static void SetName(int layer, std::string name);
  // The mask of the named layers; unknown names add nothing (and are logged).
  static LayerMask GetMask(std::initializer_list<std::string_view> names);
  static constexpr LayerMask MaskOf(int layer) { return layer >= 0 && layer < kCount ? 1u << layer : 0u; }

  // Whether dynamic bodies and triggers on these two layers meet (symmetric).
  static bool Collides(int a, int b);
  static void SetCollides(int a, int b, bool collide);
  // The layers that `layer` meets.
  static LayerMask CollisionMask(int layer);
};

}  // namespace eng
