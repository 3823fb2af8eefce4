// Icons the game paints itself, so that no picture file is shipped: a sprite whose texture is
// "icon:NAME" (coin, satoshi, kelto, nothing, share, trophy, scroll, shield, bell, heart, lock,
// skill:ANY) is painted once per renderer into a small texture. A "skill:NAME" icon is drawn
// from the name, so every skill without an authored picture still gets its own emblem and colour.
#pragma once

#include "core/Seams.h"
#include "engine/ui/Sprite.h"

#include <string_view>

namespace Bravik::UI {

class IconPainter {
 public:
  // The painted icon `name` (without the "icon:" prefix); plain white without a renderer.
  static eng::Sprite Icon(std::string_view name);
  // A sprite naming "icon:NAME" becomes the painted icon; any other sprite is left as it is.
  static void Resolve(eng::Sprite& sprite);
  // The emblem of a skill that has no authored icon.
  static eng::Sprite SkillIcon(std::string_view skillName);
};

// The touch buttons' emblems, from the same painter as the skills screen's.
class PaintedEmblems final : public EmblemPainter {
 public:
  eng::Sprite Emblem(std::string_view name) override { return IconPainter::SkillIcon(name); }
};

}  // namespace Bravik::UI
