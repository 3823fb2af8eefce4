// Gives its image one of the painted icons (see IconPainter) by name, for pictures authored in
// content: "coin", "share", "trophy" and the like.
#pragma once

#include "engine/assets/Fields.h"
#include "engine/core/Component.h"

#include <string>

namespace Bravik::UI {

class GeneratedIcon final : public eng::Component {
 public:
  std::string _icon;
  ENG_FIELDS(_icon)

  void Awake() override;
};

}  // namespace Bravik::UI
