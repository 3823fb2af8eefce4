// A template referred to by its path and loaded only when needed (held weapon models, the
// pickables that carry items), so that a catalogue of items does not load every model it names.
// The path is under the content folder and keeps its extension ("templates/items/sword.json").
#pragma once

#include "engine/assets/Fields.h"

#include <cstdint>
#include <string>

namespace eng {
class Template;
}

struct ResourceAsset {
  // What the path is expected to hold. Only templates (scene objects) are loaded so far.
  enum class assetType : int32_t { GameObject = 0 };

  std::string _path;
  assetType _type = assetType::GameObject;
  ENG_FIELDS(_path, _type)

  bool AssetEmpty() const { return _path.empty(); }
  // The template at the path, or null when the path is empty or loads nothing (an error naming
  // the file is logged then).
  const eng::Template* LoadAsset() const;
};
