// A picture for an image: a texture and the part of it to show. The texture is a path under the
// content folder ("ui/icons/sword.png"), one of the built-in shapes ("builtin:circle",
// "builtin:ring", "builtin:rounded", "builtin:diamond"; the icons "builtin:sword", "builtin:star",
// "builtin:target"), or empty for plain white. Code that
// made its own texture may set `texture` instead.
#pragma once

#include "engine/assets/Fields.h"
#include "engine/core/Math.h"
#include "engine/render/Draw2D.h"

#include <string>

namespace eng {

struct Sprite {
  std::string _texture;
  Vec4 _uvRect{0, 0, 1, 1};  // x, y, width, height as fractions of the texture; y from the bottom
  ENG_FIELDS(_texture, _uvRect)

  TextureId texture = 0;  // set by code; wins over _texture when non-zero

  bool Empty() const { return _texture.empty() && texture == 0; }
  bool operator==(const Sprite& o) const {
    return _texture == o._texture && _uvRect == o._uvRect && texture == o.texture;
  }
};

}  // namespace eng
