/*
 * Keeps names in one map keyed by template address and empties it when the asset generation
 * changes, since an old address may then belong to another template.
 */
#include "core/Utilitites.h"

#include "engine/assets/Asset.h"
#include "engine/assets/Template.h"

#include <unordered_map>

namespace {
std::unordered_map<const eng::Template*, std::string>& ObjectNames() {
  static std::unordered_map<const eng::Template*, std::string> names;
  static uint64_t generation = 0;
  if (generation != eng::Assets::Generation()) {
    names.clear();  // the templates were reloaded
    generation = eng::Assets::Generation();
  }
  return names;
}
}  // namespace

// The returned reference survives later insertions, as unordered_map does not move its elements,
// but a reload that clears the map ends it.
const std::string& Utilitites::GetObjectName(const eng::Template* object) {
  static const std::string none;
  if (!object) return none;
  auto& names = ObjectNames();
  auto it = names.find(object);
  if (it == names.end()) it = names.emplace(object, object->Name()).first;
  return it->second;
}

size_t Utilitites::CachedNameCount() { return ObjectNames().size(); }
