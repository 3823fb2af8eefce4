/*
 * Keeps one process-wide table of layer names and of which layers collide, and answers lookups
 * from it. Load builds a separate table and replaces the shared one only if the whole file passes.
 * Each layer has a row of bits in the matrix, and both writers set or clear a pair in the two rows
 * together, so the matrix stays symmetric.
 */
#include "engine/physics/Layers.h"

#include "engine/assets/Binder.h"
#include "engine/core/Log.h"

#include <array>

namespace eng {
namespace {

struct Table {
  std::array<std::string, Layers::kCount> names;
  std::array<LayerMask, Layers::kCount> collides;
  Table() { Reset(); }
  void Reset() {
    for (auto& n : names) n.clear();
    names[0] = "Default";
    collides.fill(kAllLayers);
  }
};

// Built on first use, so calls made during static initialisation also find the default table.
Table& T() {
  static Table table;
  return table;
}

bool InRange(int layer) { return layer >= 0 && layer < Layers::kCount; }

}  // namespace

void Layers::ResetDefaults() { T().Reset(); }

bool Layers::Load(std::string_view contentPath) {
  std::optional<Json> j = ReadContentJson(contentPath);
  if (!j) return false;
  const std::string file(contentPath);
  Table loaded;
  // Drops "Default" as well: layer 0 has a name after loading only if the file gives one.
  for (auto& n : loaded.names) n.clear();
  int errors = 0;
  // Counts problems instead of stopping, so one run logs as many as it can find; a single one is
  // enough to reject the file.
  auto error = [&](const std::string& what) {
    Log::Error(file, ": ", what);
    ++errors;
  };
  if (!j->is_object()) {
    error("expected an object");
    return false;
  }
  for (auto it = j->begin(); it != j->end(); ++it)
    if (it.key() != "names" && it.key() != "ignoredCollisions") error("/" + it.key() + ": unknown key");
  // Names are read before the pairs whatever their order in the file, because pairs refer to
  // layers by name. The size check also keeps i inside the 32 slots.
  if (auto names = j->find("names"); names != j->end()) {
    if (!names->is_array() || names->size() > static_cast<size_t>(kCount)) {
      error("/names: expected an array of at most 32 strings");
    } else {
      for (size_t i = 0; i < names->size(); ++i) {
        const Json& n = (*names)[i];
        if (!n.is_string()) {
          error("/names/" + std::to_string(i) + ": expected a string");
          continue;
        }
        const std::string name = n.get<std::string>();
        // Empty strings mark unnamed layers and may repeat; other names must be unique so that a
        // pair means one layer each.
        if (!name.empty()) {
          for (size_t k = 0; k < i; ++k)
            if (loaded.names[k] == name) error("/names/" + std::to_string(i) + ": \"" + name + "\" is named twice");
        }
        loaded.names[i] = name;
      }
    }
  }
  if (auto pairs = j->find("ignoredCollisions"); pairs != j->end()) {
    if (!pairs->is_array()) {
      error("/ignoredCollisions: expected an array of name pairs");
    } else {
      for (size_t i = 0; i < pairs->size(); ++i) {
        const Json& p = (*pairs)[i];
        const std::string where = "/ignoredCollisions/" + std::to_string(i);
        if (!p.is_array() || p.size() != 2 || !p[0].is_string() || !p[1].is_string()) {
          error(where + ": expected two layer names");
          continue;
        }
        int ab[2] = {-1, -1};
        for (int k = 0; k < 2; ++k) {
          const std::string name = p[k].get<std::string>();
          // An empty name is not searched for, since it would match the unnamed slots; ab[k] stays
          // -1 and is reported.
          for (int l = 0; l < kCount && !name.empty(); ++l)
            if (loaded.names[l] == name) ab[k] = l;
          if (ab[k] < 0) error(where + ": unknown layer \"" + name + "\"");
        }
        if (ab[0] >= 0 && ab[1] >= 0) {
          // For layers 3 and 5 this clears bit 5 in row 3 and bit 3 in row 5. Naming one layer
          // twice stops it from colliding with itself.
          loaded.collides[ab[0]] &= ~MaskOf(ab[1]);
          loaded.collides[ab[1]] &= ~MaskOf(ab[0]);
        }
      }
    }
  }
  // Returning here leaves the table that was in use before the call untouched.
  if (errors > 0) return false;
  T() = loaded;
  return true;
}

int Layers::NameToLayer(std::string_view name) {
  if (name.empty()) return -1;
  // SetName does not check for duplicates; if two layers share a name, the lowest index wins.
  for (int i = 0; i < kCount; ++i)
    if (T().names[i] == name) return i;
  return -1;
}

const std::string& Layers::LayerToName(int layer) {
  // Static because the function returns a reference, which must outlive the call.
  static const std::string none;
  return InRange(layer) ? T().names[layer] : none;
}

void Layers::SetName(int layer, std::string name) {
  if (!InRange(layer)) {
    Log::Error("Layer ", layer, " is outside 0..31");
    return;
  }
  T().names[layer] = std::move(name);
}

LayerMask Layers::GetMask(std::initializer_list<std::string_view> names) {
  LayerMask mask = 0;
  for (std::string_view n : names) {
    const int layer = NameToLayer(n);
    if (layer < 0)
      Log::Warning("No layer named \"", n, "\"");
    else
      mask |= MaskOf(layer);
  }
  return mask;
}

bool Layers::Collides(int a, int b) {
  if (!InRange(a) || !InRange(b)) return false;
  // One row is enough, as the matrix is symmetric.
  return (T().collides[a] & MaskOf(b)) != 0;
}

void Layers::SetCollides(int a, int b, bool collide) {
  if (!InRange(a) || !InRange(b)) {
    Log::Error("Layer pair (", a, ", ", b, ") is outside 0..31");
    return;
  }
  if (collide) {
    T().collides[a] |= MaskOf(b);
    T().collides[b] |= MaskOf(a);
  } else {
    T().collides[a] &= ~MaskOf(b);
    T().collides[b] &= ~MaskOf(a);
  }
}

LayerMask Layers::CollisionMask(int layer) { return InRange(layer) ? T().collides[layer] : 0; }

}  // namespace eng
